// SPDX-License-Identifier: GPL-3.0-or-later
// Media added to a message in each content class, converted by the real engine and judged by
// ffprobe: formats phones play, and a message that stays within its class.
#include "EditingFixture.h"

#include "message/media/ConversionSettings.h"
#include "message/smil/EditorCapability.h"
#include "message/smil/SmilBody.h"
#include "tests/platform/engines/MediaFixtures.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace doctest;
namespace fx = mediafixtures;

namespace {

// Builds a photo, a stereo tone and a short clip with ffmpeg once for the suite, then adds them to
// new messages under content classes 1 to 4. Each added item is converted into the document's
// temporary folder, where ffprobe reads the result back for its codec, dimensions and sample rate.
// When a case has all its media, the estimated message size is compared with the limit of its
// class. The inputs live in static members, so they are made once and shared, and the test first
// asserts that they could be made.
class MediaInsertionToolsTest : public EditingFixture {
protected:
    static void SetUpTestSuite()
    {
        s_inputs = new QTemporaryDir;
        const QDir dir(s_inputs->path());
        const QStringList lavfi{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i")};
        // The && chain stops at the first command that fails, and s_ready then stays false for the
        // test to report. The sources differ from the expected output on purpose: the tone is
        // 44100 Hz stereo against 8000 Hz, the clip 640x480 MPEG-4 against 176x144 H.263.
        s_ready = fx::ffmpeg(lavfi + QStringList{QStringLiteral("testsrc=size=3000x2000:rate=1"), QStringLiteral("-frames:v"),
                                                 QStringLiteral("1"), dir.filePath(QStringLiteral("photo.jpg"))})
            && fx::ffmpeg(lavfi + QStringList{QStringLiteral("sine=frequency=440:sample_rate=44100:duration=3"),
                                              QStringLiteral("-ac"), QStringLiteral("2"), dir.filePath(QStringLiteral("tone.wav"))})
            && fx::makeClip(dir.filePath(QStringLiteral("clip.mp4")), 3, QStringLiteral("640x480"),
                            {QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("aac")});
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the generated files from disk.
        delete s_inputs;
        s_inputs = nullptr;
    }
    static QString fixture(const char* name) { return QDir(s_inputs->path()).filePath(QLatin1String(name)); }

    static QTemporaryDir* s_inputs;
    static bool s_ready;
};

QTemporaryDir* MediaInsertionToolsTest::s_inputs = nullptr;
bool MediaInsertionToolsTest::s_ready = false;

} // namespace

TEST_F(MediaInsertionToolsTest, EachClassGetsPhoneFormatsWithinItsBudget)
{
    ASSERT_TRUE(s_ready) << "ffmpeg could not make the fixtures";
    struct Media {
        ElementKind kind;
        const char* input;
        const char* codec;       // of the stream ffprobe finds first
        const char* streamType;
        int width, height;       // 0: not checked
        const char* sampleRate;  // empty: not checked
    };
    struct Case {
        std::int32_t contentClass;
        std::vector<Media> media;
    };
    const Media picture{ElementKind::Img, "photo.jpg", "mjpeg", "video", 0, 0, ""};
    const Media sound{ElementKind::Audio, "tone.wav", "amr_nb", "audio", 0, 0, "8000"};
    const Media video{ElementKind::Video, "clip.mp4", "h263", "video", 176, 144, ""};
    // Classes 1 and 2 get a picture and a sound on one page, classes 3 and 4 a single video.
    const Case cases[] = {{1, {picture, sound}}, {2, {picture, sound}}, {3, {video}}, {4, {video}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentClass);
        // A new document for each class keeps the media of the previous case out of the size
        // estimate.
        ASSERT_TRUE(m_document->OnNewDocument());
        CEditorCapability::Current().SetContentClass(c.contentClass);
        ConversionSettings& settings = ConversionSettings::Current();
        // Assigning through the reference resets the shared settings, so no flag carries over
        // between classes.
        settings = ConversionSettings();
        settings.audUseCurrent = settings.vidUseCurrent = settings.imgUseCurrent = 1;
        settings.audUseMaxSize = settings.vidUseMaxSize = 1;
        settings.vidResIndex = 1;
        CElement* page = nullptr;
        for (const Media& m : c.media) {
            SCOPED_TRACE(m.input);
            auto element = newMedia(m.kind, QFileInfo(fixture(m.input)).fileName());
            // The first item is added with no page, and the call returns the page made for it.
            // Later items pass that page and its first child, and their return value is checked
            // only for null.
            CElement* inserted = m_document->AddMediaItem(std::move(element), page, page ? page->GetChildAt(0) : nullptr,
                                                          fixture(m.input), true);
            ASSERT_NE(inserted, nullptr) << m_windows.shown.join(u',').toStdString();
            page = page ? page : inserted;
            // The newest item is the last child: the picture is child 0, then the sound is child
            // 1.
            const CElement* added = page->GetChildAt(page->GetChildCount() - 1);
            // Src holds a bare file name, and tempFolder() ends in a separator, so joining the two
            // gives the path.
            const QString output = tempFolder() + added->GetAttribute(ElementAttribute::Src);
            const QJsonObject stream = fx::stream(fx::probe(output), QLatin1String(m.streamType));
            EXPECT_EQ(stream.value(QStringLiteral("codec_name")).toString(), QLatin1String(m.codec));
            if (m.kind == ElementKind::Img) {
                const QSize limit = CEditorCapability::Current().GetMaxResolution();
                EXPECT_LE(stream.value(QStringLiteral("width")).toInt(), limit.width());
                EXPECT_LE(stream.value(QStringLiteral("height")).toInt(), limit.height());
            }
            if (m.width) {
                EXPECT_EQ(stream.value(QStringLiteral("width")).toInt(), m.width);
                EXPECT_EQ(stream.value(QStringLiteral("height")).toInt(), m.height);
            }
            // Tests the first character, so an empty string skips the check.
            if (*m.sampleRate) {
                EXPECT_EQ(stream.value(QStringLiteral("sample_rate")).toString(), QLatin1String(m.sampleRate));
            }
            EXPECT_GT(added->GetMediaSize(), 0u);
        }
        // Checked after the inner loop, since the limit applies to the picture and sound together.
        EXPECT_LE(m_document->EstimateMessageSize(), std::uint64_t(CEditorCapability::Current().GetMaxMessageSize()))
            << "the message outgrew its class";
    }
}
