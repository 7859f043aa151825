// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/media/MediaConverter.h"

#include "message/media/ConversionSettings.h"
#include "message/smil/EditorCapability.h"
#include "tests/message/media/ConversionFakes.h"
#include "tests/platform/engines/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace conversionfakes;
namespace fx = mediafixtures;

namespace {

// Drives the media converter with a recording engine and UI, then with the real engine, and checks
// its result codes, output files and what the user is told. The settings and the content class are
// process-wide, so the fixture resets them around each test and the case tables set them again for
// each case. Within a case the settings, the fakes and the input file come first, then the
// converter, then Convert. What the converter asked for is read afterwards from the fakes.
constexpr std::uint32_t kBudget = 50000;

// Keeps the process-wide settings and content class of one test from the next.
class MediaConverterTest : public ::testing::Test {
protected:
    // The old values are saved before the defaults go in, so that TearDown can put them back. A
    // fatal assertion here makes gtest skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        ASSERT_TRUE(m_inputs.isValid());
        m_savedSettings = ConversionSettings::Current();
        m_savedClass = CEditorCapability::Current().GetContentClass();
        ConversionSettings::Current() = ConversionSettings();
        // Class 2 is the starting point of each test; its picture limit shows below as 640 x 480.
        setClass(2);
    }
    void TearDown() override
    {
        ConversionSettings::Current() = m_savedSettings;
        CEditorCapability::Current().SetContentClass(m_savedClass);
    }

public:
    // Public because the lambdas in the case table reach the fixture through a MediaConverterTest
    // reference, which protected access from the derived test class would not allow.
    static void setClass(std::int32_t contentClass) { CEditorCapability::Current().SetContentClass(contentClass); }
    // With the closing slash, a startsWith check on an output path means inside this folder and
    // not in a sibling whose name begins alike.
    QString tempFolder() const { return m_temp.path() + QLatin1Char('/'); }
    QString input(const QString& name) const { return m_inputs.filePath(name); }

    // The default bytes do not decode as a picture or a sound, so a test using them depends on the
    // file name and on the answers of the fake engine.
    QString writeBytes(const QString& name, const QByteArray& bytes = "not a picture") const
    {
        QFile file(input(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }
    // The data follows the format argument and not the suffix of the name, so a case can store PNG
    // data under p.mpg or p.peg.
    QString writePicture(const QString& name, QSize size, const char* format) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(qRgb(90, 140, 200));
        image.save(input(name), format);
        return input(name);
    }

    // Passes the engine that m_engine holds at this moment, so a test that wants a fresh engine
    // must assign it before this call. Assigning a new RecordingUi to m_ui is different: the
    // object stays the same one, and a converter already built goes on reporting to it.
    std::unique_ptr<CMediaConverter> fakeConverter(QString passThrough = QStringLiteral("*.mid;*.midi;"))
    {
        return std::make_unique<CMediaConverter>(m_ui, tempFolder(), std::move(passThrough), m_engine);
    }

    // Outputs and inputs have separate folders, so a result cannot be mistaken for its source.
    // QTemporaryDir removes each folder with its contents when the fixture is destroyed.
    QTemporaryDir m_temp;
    QTemporaryDir m_inputs;
    RecordingUi m_ui;
    std::shared_ptr<RecordingEngine> m_engine = std::make_shared<RecordingEngine>();
    ConversionSettings m_savedSettings;
    std::int32_t m_savedClass = 0;
};

// Reads the size without decoding the pixels. A missing or unreadable file gives an invalid QSize,
// so the comparison fails and nothing crashes.
QSize pictureSize(const QString& path)
{
    return QImageReader(path).size();
}

} // namespace

// Pins which step settles a file. A pass-through name or a picture ends without an engine call,
// 3GP and AMR end once the media info is read, and other media go on to the request and the start.
// Each expected log that begins with Open also ends with Close, failures included.
TEST_F(MediaConverterTest, DecisionOrderFollowsTheFileAndItsFormat)
{
    struct Case {
        const char* name;
        // Runs after the reset in the loop, so what it writes to the engine and the global
        // settings holds for this case. It returns the path to convert.
        std::function<QString(MediaConverterTest&, RecordingEngine&)> prepare;
        int result;
        QStringList calls;
        QString outputSuffix; // of the output path; empty when there is none
    };
    // Describes a file with sound and no picture in a format that has to be converted.
    // audUseCurrent takes the stored sound settings without opening the options sheet.
    const auto sound = [](RecordingEngine& e) {
        e.format = 2;
        e.info.hasVideo = 0;
        e.info.hasAudio = 1;
        ConversionSettings::Current().audUseCurrent = 1;
    };
    // Also the expected log when Start fails or the completion reports an error, because the
    // engine is closed after Start in either event.
    const QStringList converted{QStringLiteral("Open"), QStringLiteral("GetMediaInfo"),
                                QStringLiteral("RequestConversion"), QStringLiteral("Start"), QStringLiteral("Close")};
    // Start is absent, since a refused request ends the run.
    const QStringList failedRequest{QStringLiteral("Open"), QStringLiteral("GetMediaInfo"),
                                    QStringLiteral("RequestConversion"), QStringLiteral("Close")};
    // Some engine codes must not reach the caller as they are, because they would read as a good
    // result: a failed request with 0 or 10 and a completion with 10 all come back as 13. Other
    // codes pass through, such as 14 from the completion or 4 from a failed start.
    const Case cases[] = {
        {"3GP is used as it is, whatever its size",
         [](MediaConverterTest& t, RecordingEngine& e) { e.format = 12; e.info.durationMs = 7000;
                                                          return t.writeBytes(QStringLiteral("big.3gp")); },
         kMediaUnchanged, {QStringLiteral("Open"), QStringLiteral("GetMediaInfo"), QStringLiteral("Close")}, {}},
        {"AMR is used as it is",
         [](MediaConverterTest& t, RecordingEngine& e) { e.format = 13; return t.writeBytes(QStringLiteral("a.amr")); },
         kMediaUnchanged, {QStringLiteral("Open"), QStringLiteral("GetMediaInfo"), QStringLiteral("Close")}, {}},
        {"a pass-through sound never reaches the engine",
         [](MediaConverterTest& t, RecordingEngine&) { return t.writeBytes(QStringLiteral("tune.MID")); },
         kMediaUnchanged, {}, {}},
        {"a file without extension is no pass-through sound",
         [&sound](MediaConverterTest& t, RecordingEngine& e) { sound(e); return t.writeBytes(QStringLiteral("noext")); },
         kMediaConverted, converted, QStringLiteral(".amr")},
        {"an unreadable file",
         [](MediaConverterTest& t, RecordingEngine& e) { e.openFails = true; return t.writeBytes(QStringLiteral("x.avi")); },
         kMediaUnusable, {QStringLiteral("Open"), QStringLiteral("Close")}, {}},
        {"a sound is converted to AMR",
         [&sound](MediaConverterTest& t, RecordingEngine& e) { sound(e); return t.writeBytes(QStringLiteral("tone.wav")); },
         kMediaConverted, converted, QStringLiteral(".amr")},
        {"a failed request without a code of its own never reads as converted",
         [&sound](MediaConverterTest& t, RecordingEngine& e) { sound(e); e.requestFails = true; e.requestCode = 0;
                                                               return t.writeBytes(QStringLiteral("tone.wav")); },
         13, failedRequest, {}},
        {"a failed request with code 10 never reads as unchanged",
         [&sound](MediaConverterTest& t, RecordingEngine& e) { sound(e); e.requestFails = true; e.requestCode = 10;
                                                               return t.writeBytes(QStringLiteral("tone.wav")); },
         13, failedRequest, {}},
        {"a completion with 10 never reads as unchanged",
         [&sound](MediaConverterTest& t, RecordingEngine& e) { sound(e); e.completionResult = 10;
                                                               return t.writeBytes(QStringLiteral("tone.wav")); },
         13, converted, {}},
        {"a completion with 14 goes back as it is",
         [&sound](MediaConverterTest& t, RecordingEngine& e) { sound(e); e.completionResult = 14;
                                                               return t.writeBytes(QStringLiteral("tone.wav")); },
         14, converted, {}},
        {"a failed start gives its code",
         [&sound](MediaConverterTest& t, RecordingEngine& e) { sound(e); e.startFails = true; e.startCode = 4;
                                                               return t.writeBytes(QStringLiteral("tone.wav")); },
         4, converted, {}},
        {"a picture named .mpg is MPEG video",
         [](MediaConverterTest& t, RecordingEngine& e) { e.openFails = true;
                                                         // The bytes are a readable PNG, yet the video suffix
                                                         // decides: the file goes to the engine, which fails
                                                         // to open it, and the picture path is not tried as a
                                                         // fallback.
                                                         return t.writePicture(QStringLiteral("p.mpg"), {40, 30}, "PNG"); },
         kMediaUnusable, {QStringLiteral("Open"), QStringLiteral("Close")}, {}},
        {"a picture named .peg is a picture: extensions match whole entries",
         [](MediaConverterTest& t, RecordingEngine&) { return t.writePicture(QStringLiteral("p.peg"), {40, 30}, "PNG"); },
         kMediaConverted, {}, QStringLiteral(".JPG")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The resets must precede prepare, which writes into these settings and this engine. The
        // converter is built after both, because it is given the engine on construction.
        ConversionSettings::Current() = ConversionSettings();
        m_engine = std::make_shared<RecordingEngine>();
        m_ui = RecordingUi();
        const QString path = c.prepare(*this, *m_engine);
        auto converter = fakeConverter();
        EXPECT_EQ(converter->Convert(path, kBudget), c.result);
        EXPECT_EQ(m_engine->calls, c.calls);
        // Compares the two emptiness flags, so a path left behind by a failure is caught as well
        // as one missing after a success.
        EXPECT_EQ(converter->GetOutputPath().isEmpty(), c.outputSuffix.isEmpty()) << converter->GetOutputPath().toStdString();
        if (!c.outputSuffix.isEmpty()) {
            EXPECT_TRUE(converter->GetOutputPath().endsWith(c.outputSuffix));
            EXPECT_TRUE(QFileInfo::exists(converter->GetOutputPath()));
            EXPECT_TRUE(converter->GetOutputPath().startsWith(tempFolder()));
        }
        // Every result other than converted and unchanged must be shown once, with the same code
        // that Convert returns. A result of 13, for instance, leaves errors as {13}, while a kept
        // file leaves it empty.
        const bool shown = c.result != kMediaConverted && c.result != kMediaUnchanged;
        EXPECT_EQ(m_ui.errors, shown ? std::vector<int>{c.result} : std::vector<int>{});
    }
}

// A null engine stops each conversion with the same result, even for a JPEG, whose handling makes
// no engine calls, and for an empty path. Each of the two calls reports its own error, hence the
// two entries of 1.
TEST_F(MediaConverterTest, WithoutAnEngineNothingIsUsedAndTheUserIsTold)
{
    CMediaConverter converter(m_ui, tempFolder(), QString(), nullptr);
    EXPECT_EQ(converter.Convert(writePicture(QStringLiteral("p.jpg"), {40, 30}, "JPEG"), kBudget), kMediaNoConverter);
    EXPECT_EQ(converter.Convert(QString(), kBudget), kMediaNoConverter);
    EXPECT_EQ(m_ui.errors, (std::vector<int>{1, 1}));
    QString audio;
    QString video;
    // With an engine the sound filter holds at least *.mp3; even when no formats are reported, so
    // empty filters here show that nothing was appended.
    EXPECT_FALSE(converter.GetInputFilters(audio, video));
    EXPECT_TRUE(audio.isEmpty() && video.isEmpty());
}

// The limit sent to the engine is the one from the settings, capped by the budget. A sound limit
// of 10240 under a budget of 40000 stays 10240, while 90000 is cut to 40000. A sound limit of 0 or
// a max-size flag stands for the whole budget, and a budget of 0 is sent as 1.
TEST_F(MediaConverterTest, RequestCarriesTheLimitAndPictureSizeTheSettingsChoose)
{
    struct Case {
        const char* name;
        // Becomes hasVideo in the fake's answer and thereby selects the target format, 12 with
        // video and 13 without. The input is named clip.avi in both situations, so the suffix does
        // not decide this.
        bool video;
        ConversionSettings settings;
        std::uint32_t budget;
        std::int32_t contentClass;
        std::uint32_t limit;
        // A sound is requested with 0 x 0. For video, vidResIndex 0 stands for 128 x 96 and 1 for
        // 176 x 144.
        QSize picture;
    };
    // Starts from default settings, so a case names only the fields it depends on.
    const auto with = [](std::function<void(ConversionSettings&)> change) {
        ConversionSettings s;
        change(s);
        return s;
    };
    // No video case sets vidSizeLimit. The 51200 of the small picture is therefore the default
    // limit, which applies because it lies below the budget of 90000.
    const Case cases[] = {
        {"sound with no limit of its own takes the budget", false,
         with([](ConversionSettings& s) { s.audUseCurrent = 1; s.audSizeLimit = 0; }), 40000, 2, 40000, {0, 0}},
        {"sound within its limit", false,
         with([](ConversionSettings& s) { s.audUseCurrent = 1; s.audSizeLimit = 10240; }), 40000, 2, 10240, {0, 0}},
        {"sound limit above the budget", false,
         with([](ConversionSettings& s) { s.audUseCurrent = 1; s.audSizeLimit = 90000; }), 40000, 2, 40000, {0, 0}},
        {"sound may take all that is left", false,
         with([](ConversionSettings& s) { s.audUseCurrent = 1; s.audUseMaxSize = 1; }), 40000, 2, 40000, {0, 0}},
        {"Image Basic converts sounds with the whole budget, unasked", false, ConversionSettings(), 30000, 1, 30000, {0, 0}},
        {"video, small picture", true,
         with([](ConversionSettings& s) { s.vidUseCurrent = 1; s.vidResIndex = 0; }), 90000, 4, 51200, {128, 96}},
        {"video, QCIF picture, whole budget", true,
         with([](ConversionSettings& s) { s.vidUseCurrent = 1; s.vidResIndex = 1; s.vidUseMaxSize = 1; }), 90000, 4,
         90000, {176, 144}},
        {"an empty budget is still a limit", true,
         with([](ConversionSettings& s) { s.vidUseCurrent = 1; s.vidUseMaxSize = 1; }), 0, 4, 1, {128, 96}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionSettings::Current() = c.settings;
        setClass(c.contentClass);
        m_engine = std::make_shared<RecordingEngine>();
        // Format 1 is neither 12 nor 13, the two formats that are kept as they are, so the run
        // goes on to the request.
        m_engine->format = 1;
        m_engine->info.hasVideo = c.video;
        m_ui = RecordingUi();
        auto converter = fakeConverter();
        EXPECT_EQ(converter->Convert(writeBytes(QStringLiteral("clip.avi")), c.budget), kMediaConverted);
        // The sheet must stay closed for two reasons: the use-current flag of the medium is set,
        // or the class is 1, where even default settings do not lead to a question.
        EXPECT_TRUE(m_ui.sheets.empty());
        // The fake keeps the request as a member, so it can still be inspected after Convert has
        // returned and closed the engine.
        const engines::ConversionRequest& r = m_engine->request;
        EXPECT_EQ(r.sizeLimit, c.limit);
        EXPECT_EQ(QSize(int(r.width), int(r.height)), c.picture);
        EXPECT_EQ(m_engine->startFormat, c.video ? 12 : 13);
        EXPECT_EQ(r.audioEncoderName, u"Kavex AMR-NB Audio Encoder");
        EXPECT_EQ(r.videoEncoderName, u"Kavex H.263 Encoder");
        // Compares the four bytes in the order they lie in memory, whatever number they form
        // together.
        EXPECT_EQ(std::memcmp(&r.videoFourCc, "KOG1", 4), 0);
        EXPECT_EQ(r.frameRate, 10.0);
        EXPECT_EQ(r.videoBitRate, 57344u);
        EXPECT_EQ(converter->GetDuration(), 1234u) << "the completion's second value";
        // Both blocks are compared whole, length included. They are the same in each case, so a
        // sound request also carries the video block and neither block depends on the size limit.
        const std::vector<std::uint8_t> video{15, 0, 0, 0, 0, 0, 0, 0x24, 0x40, 0, 0xE0, 0, 0, 30, 0, 0, 0, 0, 10, 0};
        EXPECT_EQ(m_engine->videoBlock, video);
        EXPECT_EQ(m_engine->audioBlock, (std::vector<std::uint8_t>{7, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0}));
    }
}

// Default settings leave vidUseCurrent off, so the sheet opens. The answer changes the global
// settings while the sheet is up, and the converter has to read them after it returns; with values
// read earlier, neither the limit of 20480 nor the width of 176 would reach the engine.
TEST_F(MediaConverterTest, AskingFirstShowsTheOnePageThatMatters)
{
    m_engine->format = 1;
    m_engine->info.hasVideo = 1;
    m_ui.answerSheet = [](ConversionUi::Pages) {
        ConversionSettings::Current().vidSizeLimit = 20480;
        ConversionSettings::Current().vidResIndex = 1;
        return true;
    };
    auto converter = fakeConverter();
    EXPECT_EQ(converter->Convert(writeBytes(QStringLiteral("clip.mov")), 60000), kMediaConverted);
    ASSERT_EQ(m_ui.sheets.size(), 1u);
    EXPECT_TRUE(m_ui.sheets[0].video && !m_ui.sheets[0].audio && !m_ui.sheets[0].image);
    // The sheet receives the budget as the caller gave it, before any limit from the settings is
    // applied.
    EXPECT_EQ(m_ui.budgets[0], 60000u);
    EXPECT_EQ(m_engine->request.sizeLimit, 20480u) << "the limit chosen in the sheet";
    EXPECT_EQ(m_engine->request.width, 176u);

    // The same converter runs again, so the records of the first run have to go: the new
    // RecordingUi empties the sheets and errors, and the call log is cleared by hand.
    m_ui = RecordingUi();
    m_ui.answerSheet = [](ConversionUi::Pages) { return false; };
    m_engine->calls.clear();
    EXPECT_EQ(converter->Convert(writeBytes(QStringLiteral("clip.mov")), 60000), kMediaCancelled);
    // The page depends on whether the file has video, so the file is examined before the sheet
    // opens. A refusal must then stop the run ahead of the request.
    EXPECT_FALSE(m_engine->calls.contains(QStringLiteral("RequestConversion")));
    // The first run left an output path in this converter, and a cancelled run must not keep
    // offering it.
    EXPECT_TRUE(converter->GetOutputPath().isEmpty());
    EXPECT_EQ(m_ui.errors, std::vector<int>{kMediaCancelled});
}

// Pictures are scaled down with their proportions kept until they fit a box: the target when
// shrinking is on, otherwise the class limit. For 1200 x 1600 in 640 x 480 the height decides, 480
// / 1600 = 0.3, which gives 360 x 480. Fractions are cut, so 3000 x 2000 gives 640 x 426 from
// 426.67. A side that would fall to 0 becomes 1, as with 6000 x 2.
TEST_F(MediaConverterTest, PicturesAreReducedWithinTheClassAndTheTarget)
{
    struct Case {
        const char* name;
        QSize picture;
        const char* format; // of the input file
        std::int32_t contentClass;
        int targetIndex;    // -1: outside the list
        bool shrink;
        // Off only in the class 1 case, which still must not open the sheet.
        bool useCurrent;
        int result;
        QSize output;
    };
    // The one picture kept unchanged is a JPEG that already fits and is not to be shrunk. The JPEG
    // of 3000 x 2000 is re-encoded even with shrinking off, because it exceeds the class limit.
    const Case cases[] = {
        {"landscape to the target", {1600, 1200}, "PNG", 2, 2, true, true, kMediaConverted, {640, 480}},
        {"portrait, rounded width", {1200, 1600}, "PNG", 2, 2, true, true, kMediaConverted, {360, 480}},
        {"a fitting JPEG is kept", {640, 480}, "JPEG", 2, 2, false, true, kMediaUnchanged, {}},
        {"no shrink still keeps the class limit", {3000, 2000}, "JPEG", 2, 0, false, true, kMediaConverted, {640, 426}},
        {"shrink to a small target", {800, 600}, "PNG", 2, 0, true, true, kMediaConverted, {160, 120}},
        {"a target outside the list means the class limit", {800, 600}, "PNG", 2, -1, true, true, kMediaConverted,
         {640, 480}},
        {"no side becomes 0", {6000, 2}, "PNG", 2, 2, true, true, kMediaConverted, {640, 1}},
        {"Image Basic re-encodes without asking", {320, 240}, "JPEG", 1, 0, false, false, kMediaConverted, {160, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setClass(c.contentClass);
        ConversionSettings& s = ConversionSettings::Current();
        s = ConversionSettings();
        s.imgTargetIndex = c.targetIndex;
        // Index and size describe the same choice, so the size is looked up from the index for the
        // class of this case. Index -1 goes through the same lookup and is expected to end at the
        // class limit.
        s.imageTarget = ResolutionAt(c.contentClass, c.targetIndex);
        s.imgShrink = c.shrink;
        s.imgUseCurrent = c.useCurrent;
        m_ui = RecordingUi();
        const QString path = writePicture(QStringLiteral("picture.") + QString::fromLatin1(c.format).toLower(),
                                          c.picture, c.format);
        auto converter = fakeConverter();
        EXPECT_EQ(converter->Convert(path, kBudget), c.result);
        EXPECT_TRUE(m_ui.sheets.empty());
        // Pictures are converted without the engine, although Convert refuses to work when there
        // is none.
        EXPECT_TRUE(m_engine->calls.isEmpty());
        if (c.result == kMediaConverted) {
            EXPECT_EQ(pictureSize(converter->GetOutputPath()), c.output);
            // Asks which format the reader recognises, since the .JPG suffix alone would not prove
            // that a PNG was re-encoded.
            EXPECT_EQ(QImageReader(converter->GetOutputPath()).format(), "jpeg");
            EXPECT_EQ(converter->GetOutputFileName(), QFileInfo(converter->GetOutputPath()).fileName());
        }
    }
}

// The photo is a JPEG that fits class 2, so only the answer in the sheet makes it smaller. That
// answer sets imageTarget and leaves imgTargetIndex alone, and the output follows the size.
TEST_F(MediaConverterTest, AskingAboutAPictureShowsTheImagePageAndHonoursCancel)
{
    setClass(2);
    const QString path = writePicture(QStringLiteral("photo.jpg"), {320, 240}, "JPEG");
    m_ui.answerSheet = [](ConversionUi::Pages) {
        ConversionSettings::Current().imgShrink = 1;
        ConversionSettings::Current().imageTarget = QSize(160, 120);
        return true;
    };
    auto converter = fakeConverter();
    EXPECT_EQ(converter->Convert(path, kBudget), kMediaConverted) << "re-encoded although it fits";
    ASSERT_EQ(m_ui.sheets.size(), 1u);
    EXPECT_TRUE(m_ui.sheets[0].image && !m_ui.sheets[0].audio && !m_ui.sheets[0].video);
    EXPECT_EQ(pictureSize(converter->GetOutputPath()), QSize(160, 120));

    m_ui.answerSheet = [](ConversionUi::Pages) { return false; };
    // The settings from the first answer are still in force, yet the refusal wins and the earlier
    // output path is dropped. m_ui is not reset here; its single error also shows that the first
    // run reported none.
    EXPECT_EQ(converter->Convert(path, kBudget), kMediaCancelled);
    EXPECT_TRUE(converter->GetOutputPath().isEmpty());
    EXPECT_EQ(m_ui.errors, std::vector<int>{kMediaCancelled});
}

// Both inputs are called same.png, so an output name built from the file name alone would collide.
// The sheet opens under the default settings, and the fake's default answer accepts it.
TEST_F(MediaConverterTest, SameNamesFromTwoFoldersGiveTwoOutputs)
{
    // Saving a picture does not create folders, so this one must exist first.
    ASSERT_TRUE(QDir(m_inputs.path()).mkdir(QStringLiteral("other")));
    const QString first = writePicture(QStringLiteral("same.png"), {50, 40}, "PNG");
    const QString second = writePicture(QStringLiteral("other/same.png"), {60, 40}, "PNG");
    auto converter = fakeConverter();
    ASSERT_EQ(converter->Convert(first, kBudget), kMediaConverted);
    // The converter reports only its latest output, so the first path is kept before the second
    // run replaces it.
    const QString firstOutput = converter->GetOutputPath();
    ASSERT_EQ(converter->Convert(second, kBudget), kMediaConverted);
    EXPECT_NE(converter->GetOutputPath(), firstOutput);
    EXPECT_EQ(pictureSize(firstOutput), QSize(50, 40)) << "the first output was overwritten";
}

// Each format code may add patterns to the sound filter, to the video filter or to neither, as 6
// does. *.mp3; closes the sound filter whatever the codes are. The seven codes of the last case
// give just four patterns before it, none of them repeated.
TEST_F(MediaConverterTest, InputFiltersFollowTheEngineFormats)
{
    struct Case {
        std::vector<std::int32_t> codes;
        const char* audio;
        const char* video;
    };
    const Case cases[] = {
        {{}, "*.mp3;", ""},
        {{6}, "*.mp3;", ""},
        {{3, 9}, "*.mpga;*.asf;*.mp3;", "*.mpg;*.mpe;*.mpeg;"},
        {{0, 10, 14, 1, 2, 12, 13}, "*.wav;*.amr;*.mp3;", "*.avi;*.3gp;"},
    };
    for (const Case& c : cases) {
        m_engine->inputTypes = c.codes;
        // The text already present shows that the patterns are appended and do not replace what
        // the caller put there.
        QString audio = QStringLiteral("*.mid;");
        QString video;
        EXPECT_TRUE(fakeConverter()->GetInputFilters(audio, video));
        EXPECT_EQ(audio, QStringLiteral("*.mid;") + QLatin1String(c.audio));
        EXPECT_EQ(video, QLatin1String(c.video));
    }
}

// The real engine and the real tools: ffmpeg makes the inputs, ffprobe judges the outputs.
class MediaConverterToolsTest : public MediaConverterTest {};

// Converts one photo twice with nothing but imgCompression changed, so the difference in file size
// comes from the quality. At 3000 x 2000 the photo exceeds the class limit and is re-encoded both
// times.
TEST_F(MediaConverterToolsTest, JpegQualityFollowsTheCompressionSetting)
{
    const QString photo = input(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(fx::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("testsrc=size=3000x2000:rate=1"), QStringLiteral("-frames:v"),
                            QStringLiteral("1"), photo}));
    ConversionSettings::Current().imgUseCurrent = 1;
    CMediaConverter converter(m_ui, tempFolder(), QString());
    qint64 sizes[2] = {};
    int quality[2] = {20, 90};
    for (int i = 0; i < 2; ++i) {
        // The setting is picked up by each Convert call, so one converter serves both qualities.
        ConversionSettings::Current().imgCompression = quality[i];
        ASSERT_EQ(converter.Convert(photo, kBudget), kMediaConverted);
        const QJsonObject video = fx::stream(fx::probe(converter.GetOutputPath()), QStringLiteral("video"));
        // ffprobe reports a still JPEG as a video stream with the codec mjpeg.
        EXPECT_EQ(video.value(QStringLiteral("codec_name")).toString(), u"mjpeg");
        EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), 640);
        EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), 426);
        sizes[i] = QFileInfo(converter.GetOutputPath()).size();
    }
    EXPECT_LT(sizes[0], sizes[1]) << "quality 20 should make the smaller file";
}

// The sources are deliberately far from the result: stereo at 44100 Hz becomes mono at 8000 Hz,
// and 640 x 480 becomes 176 x 144. For the sound, 4000 bytes over 4 s leave 8000 bits a second,
// less than the top AMR-NB rate of 12.2 kbit/s, so the budget really constrains the encoder.
TEST_F(MediaConverterToolsTest, SoundAndVideoBecomePhoneFormatsWithinTheBudget)
{
    const QString wav = input(QStringLiteral("stereo.wav"));
    const QString mp4 = input(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(fx::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("sine=frequency=440:sample_rate=44100:duration=4"), QStringLiteral("-ac"),
                            QStringLiteral("2"), wav}));
    ASSERT_TRUE(fx::makeClip(mp4, 4, QStringLiteral("640x480"), {QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
                                                                 QStringLiteral("-c:a"), QStringLiteral("aac")}));
    setClass(4);
    ConversionSettings::Current().audUseCurrent = 1;
    // The max-size flags make the whole budget the limit, which is why the output can be held
    // against the budget of the case.
    ConversionSettings::Current().audUseMaxSize = 1;
    ConversionSettings::Current().vidUseCurrent = 1;
    ConversionSettings::Current().vidUseMaxSize = 1;
    ConversionSettings::Current().vidResIndex = 1;
    CMediaConverter converter(m_ui, tempFolder(), QStringLiteral("*.mid;"));
    ASSERT_TRUE(converter.hasEngine());

    struct Case {
        QString path;
        std::uint32_t budget;
        const char* audioCodec;
        const char* videoCodec; // empty: none
    };
    const Case cases[] = {{wav, 4000, "amr_nb", ""}, {mp4, 16000, "amr_nb", "h263"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Fatal, because the checks below need an output file to probe.
        ASSERT_EQ(converter.Convert(c.path, c.budget), kMediaConverted) << m_ui.errors.size();
        const QString output = converter.GetOutputPath();
        EXPECT_LE(QFileInfo(output).size(), qint64(c.budget));
        const QJsonObject probed = fx::probe(output);
        const QJsonObject audio = fx::stream(probed, QStringLiteral("audio"));
        EXPECT_EQ(audio.value(QStringLiteral("codec_name")).toString(), QLatin1String(c.audioCodec));
        // ffprobe writes the sample rate as a JSON string but the channel count as a number, hence
        // the two ways of reading them.
        EXPECT_EQ(audio.value(QStringLiteral("sample_rate")).toString(), u"8000");
        EXPECT_EQ(audio.value(QStringLiteral("channels")).toInt(), 1);
        const QJsonObject video = fx::stream(probed, QStringLiteral("video"));
        // For the sound the expected codec is empty, which is also what a missing video stream
        // reads as.
        EXPECT_EQ(video.value(QStringLiteral("codec_name")).toString(), QLatin1String(c.videoCodec));
        if (*c.videoCodec) {
            EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), 176);
            EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), 144);
            EXPECT_TRUE(output.endsWith(u".3gp"));
        } else {
            EXPECT_TRUE(output.endsWith(u".amr"));
        }
        EXPECT_GT(converter.GetDuration(), 0u);
        // The reported duration is held against the output file and not against the 4 s of the
        // source, with 300 ms of tolerance.
        EXPECT_NEAR(double(converter.GetDuration()), fx::durationMs(probed), 300.0);
    }
}

// A kept file produces no output, but its duration must still be known. It has to come from the
// notes themselves, so this test needs real MIDI data where the others get by with placeholder
// text.
TEST_F(MediaConverterToolsTest, PassThroughMidiIsMeasuredAndKept)
{
    // Format 0, 96 ticks a quarter at the default 120 a minute: 192 ticks of a note are 1 s.
    const QByteArray midi = QByteArray::fromHex("4d546864000000060000000100604d54726b0000000d"
                                                "00903c40"     // note on
                                                "8140803c00"   // 192 ticks later, note off
                                                "00ff2f00");   // end of track
    const QString path = writeBytes(QStringLiteral("tune.mid"), midi);
    CMediaConverter converter(m_ui, tempFolder(), QStringLiteral("*.mid;*.midi;"));
    EXPECT_EQ(converter.Convert(path, kBudget), kMediaUnchanged);
    EXPECT_EQ(converter.GetDuration(), 1000u);
    EXPECT_TRUE(converter.GetOutputPath().isEmpty());
}
