// SPDX-License-Identifier: GPL-3.0-or-later
// Real tools as judges: pages built in the editor from large media end within their class's
// budget, ffprobe reads every output as a phone format, and xmllint reads the saved SMIL's times
// as the editor's timing rules give them.
#include "tests/composer/editors/PageEditorFixture.h"

#include "message/media/ConversionSettings.h"
#include "message/smil/EditorCapability.h"
#include "message/smil/Element.h"
#include "message/smil/SmilBody.h"
#include "tests/platform/engines/MediaFixtures.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>

using namespace pageeditortest;
namespace fx = mediafixtures;

namespace {

// The string value of `expression` in the SMIL file, by xmllint; namespaces are ignored by
// naming elements by local name.
QString xpath(const QString& file, const QString& expression)
{
    // Wrapped in string(), the expression gives the value as plain text, and a node that is not
    // there gives an empty string without an error. The --nonet option keeps xmllint from loading
    // anything over the network.
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--nonet"), QStringLiteral("--xpath"),
                                              QStringLiteral("string(") + expression + QLatin1Char(')'), file});
    // Covers a program that did not start, ran past 30 seconds or reported an error. The text
    // returned is not empty, so it can be told from a missing attribute.
    if (!xmllint.waitForFinished(30000) || xmllint.exitCode() != 0)
        return QStringLiteral("<xmllint failed>");
    return QString::fromUtf8(xmllint.readAllStandardOutput()).trimmed();
}

// "20s", "1500ms", "1.50min" as milliseconds; -1 for anything else.
long long clockMs(const QString& text)
{
    const auto number = [&](int suffix) { return text.left(text.size() - suffix).toDouble(); };
    // Has to be tested before the plain "s", since "1500ms" ends in that letter too and would be
    // read as seconds.
    if (text.endsWith(u"ms"))
        return std::llround(number(2));
    // "1.50min" loses three characters and gives 1.5 * 60000 = 90000.
    if (text.endsWith(u"min"))
        return std::llround(number(3) * 60000);
    if (text.endsWith(u'h'))
        return std::llround(number(1) * 3600000);
    if (text.endsWith(u's'))
        return std::llround(number(1) * 1000);
    return -1;
}

QString item(int page, const char* kind)
{
    // The parentheses make the index count over all pages of the body, starting at 1. Without them
    // it would apply within each parent element.
    return QStringLiteral("(//*[local-name()='body']/*[local-name()='par'])[%1]/*[local-name()='%2']")
        .arg(page)
        .arg(QLatin1String(kind));
}

QString pageAt(int page)
{
    // The page element itself, for attributes such as its duration; pages are numbered as in
    // item().
    return QStringLiteral("(//*[local-name()='body']/*[local-name()='par'])[%1]").arg(page);
}

using PageEditorToolsTest = PageEditorFixture;

TEST_F(PageEditorToolsTest, PagesFromLargeMediaFitTheClassAndKeepTheirTimes)
{
    // A missing tool fails the test here, with a clearer message than the empty or odd values it
    // would cause further down.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty());
    const QString photo = QDir(m_inputs.path()).filePath(QStringLiteral("photo.jpg"));
    const QString voice = QDir(m_inputs.path()).filePath(QStringLiteral("voice.wav"));
    const QString clip = QDir(m_inputs.path()).filePath(QStringLiteral("clip.mp4"));
    // A single frame of 3000 x 2000, well above a phone screen, so the picture has to be scaled
    // down.
    ASSERT_TRUE(fx::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("testsrc=size=3000x2000:rate=1"), QStringLiteral("-frames:v"), QStringLiteral("1"),
                            photo}));
    ASSERT_TRUE(fx::makeTone(voice, 20, 44100));
    // Neither codec is the one expected in the output, so the clip cannot pass by being copied
    // unchanged.
    ASSERT_TRUE(fx::makeClip(clip, 4, QStringLiteral("640x480"),
                             {QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("aac")}));
    CEditorCapability::Current().SetContentClass(std::int32_t(ContentClass::VideoRich));
    // A reference to the shared settings, so the editor sees these values; the fixture resets them
    // after the test.
    ConversionSettings& settings = ConversionSettings::Current();
    settings.audUseCurrent = settings.vidUseCurrent = settings.imgUseCurrent = 1;
    settings.audUseMaxSize = settings.vidUseMaxSize = 1;
    settings.vidResIndex = 1;

    ASSERT_TRUE(editPage(nullptr, [&](CPageEditorDlg& dialog) {
        CPageEditorWnd& editor = dialog.editor();
        editor.OnCommand(CPageEditorWnd::kText);
        editor.textEditor()->insertPlainText(QStringLiteral("A big picture and a long sound"));
        ASSERT_TRUE(editor.dropFiles({photo}, editor.pictureRect().center()));
        ASSERT_TRUE(editor.dropFiles({voice}, editor.soundRect().center()));
        dialog.accept();
    }));
    // The second page goes into the same message, so its video has to manage with what the first
    // page left.
    ASSERT_TRUE(editPage(nullptr, [&](CPageEditorDlg& dialog) {
        CPageEditorWnd& editor = dialog.editor();
        ASSERT_TRUE(editor.dropFiles({clip}, editor.pictureRect().center()));
        EXPECT_EQ(editor.state().visualKind, ElementKind::Video);
        dialog.accept();
    }));
    ASSERT_EQ(m_document->GetPageCount(), 2);
    // Measured over both pages together, because the limit holds for the message and not for a
    // page.
    EXPECT_LE(m_document->EstimateMessageSize(), std::uint64_t(CEditorCapability::Current().GetMaxMessageSize()))
        << "the message stays within its class";

    const QString saved = QDir(m_inputs.path()).filePath(QStringLiteral("out/message.smil"));
    // The target folder is made before saving. It is a new one, so the media probed below were
    // written by the save.
    QDir().mkpath(QFileInfo(saved).path());
    ASSERT_TRUE(m_document->OnSaveDocument(saved));
    const QString folder = QFileInfo(saved).path() + QLatin1Char('/');

    // The media names are read from the saved SMIL and resolved against its folder, which checks
    // the references along with the files.
    const QString picture = xpath(saved, item(1, "img") + QStringLiteral("/@src"));
    const QString sound = xpath(saved, item(1, "audio") + QStringLiteral("/@src"));
    const QString video = xpath(saved, item(2, "video") + QStringLiteral("/@src"));
    // With an empty name the probe would be given the folder itself.
    ASSERT_FALSE(picture.isEmpty() || sound.isEmpty() || video.isEmpty()) << picture.toStdString();

    // ffprobe reports a still JPEG as a video stream with the codec mjpeg, hence the stream type
    // asked for here.
    const QJsonObject picked = fx::stream(fx::probe(folder + picture), QStringLiteral("video"));
    EXPECT_EQ(picked.value(QStringLiteral("codec_name")).toString(), QStringLiteral("mjpeg"));
    const QSize limit = CEditorCapability::Current().GetMaxResolution();
    EXPECT_LE(picked.value(QStringLiteral("width")).toInt(), limit.width());
    EXPECT_LE(picked.value(QStringLiteral("height")).toInt(), limit.height());
    const QJsonObject voiceProbe = fx::probe(folder + sound);
    EXPECT_EQ(fx::stream(voiceProbe, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(),
              QStringLiteral("amr_nb"));
    const QJsonObject clipProbe = fx::probe(folder + video);
    EXPECT_EQ(fx::stream(clipProbe, QStringLiteral("video")).value(QStringLiteral("codec_name")).toString(),
              QStringLiteral("h263"));

    // Page 1 lasts as long as its sound; picture and text span it.
    const long long soundEnd = clockMs(xpath(saved, item(1, "audio") + QStringLiteral("/@end")));
    // ffprobe estimates an AMR file's length from its bit rate, so it is only roughly right.
    EXPECT_NEAR(double(soundEnd), fx::durationMs(voiceProbe), 1000.0) << "the sound runs its own length";
    // Checked against the length of the generated tone, 20 seconds, which allows a much tighter
    // tolerance than the estimate above.
    EXPECT_NEAR(double(soundEnd), 20000.0, 200.0);
    // Page, picture and text have to match the sound to the millisecond, as they take their end
    // from it and are not measured separately.
    EXPECT_EQ(clockMs(xpath(saved, pageAt(1) + QStringLiteral("/@dur"))), soundEnd);
    EXPECT_EQ(clockMs(xpath(saved, item(1, "img") + QStringLiteral("/@end"))), soundEnd);
    EXPECT_EQ(clockMs(xpath(saved, item(1, "text") + QStringLiteral("/@end"))), soundEnd);
    // Page 2 lasts as long as its video.
    const long long videoEnd = clockMs(xpath(saved, item(2, "video") + QStringLiteral("/@end")));
    EXPECT_NEAR(double(videoEnd), fx::durationMs(clipProbe), 300.0);
    EXPECT_EQ(clockMs(xpath(saved, pageAt(2) + QStringLiteral("/@dur"))), videoEnd);
    // A video sits in the region named Image, in line with the one slot that pictures and videos
    // share in the editor.
    EXPECT_EQ(xpath(saved, item(2, "video") + QStringLiteral("/@region")), QStringLiteral("Image"));
}

} // namespace
