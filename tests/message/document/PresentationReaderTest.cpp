// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditingFixture.h"

#include "message/document/PresentationReader.h"
#include "message/smil/Region.h"
#include "message/smil/RootLayout.h"
#include "message/smil/SmilLayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using engines::Presentation;
using engines::PresentationItem;

namespace doctest {
namespace {

// Checks readPresentation, which turns a message or a SMIL file into timed pages of pictures,
// texts and sounds. The first test goes full circle: the controller builds a message through
// Preview, the reader unpacks it into a scratch folder, and the pages are compared with the media
// and layout that went in. The other tests write their own files, to show which media references
// are followed and which files yield no presentation at all.
class PresentationReaderTest : public EditingFixture {};

TEST_F(PresentationReaderTest, AMessageBuiltForPreviewReadsBackPageByPage)
{
    writeFile(tempFolder() + QStringLiteral("a.jpg"), jpegBytes(8, 8));
    writeFile(tempFolder() + QStringLiteral("b.wav"), wavBytes(500));
    // The text is stored as UTF-8. The literal is split before the last letter because "e" is a
    // hex digit and would otherwise become part of the \x9f escape.
    writeFile(tempFolder() + QStringLiteral("Text.txt"), QByteArrayLiteral("Gr\xc3\xbc\xc3\x9f" "e"));
    CElement* first = addPage(*m_document, {{ElementKind::Img, QStringLiteral("a.jpg")},
                                            {ElementKind::Text, QStringLiteral("Text.txt")}});
    // Only the first page gets a duration; the second is expected to read back with the default of
    // 3000 ms.
    first->SetTime(TimeAttribute::Dur, TimeValue{TimeUnit::Milliseconds, 2000});
    addPage(*m_document, {{ElementKind::Audio, QStringLiteral("b.wav")}, {ElementKind::Img, QStringLiteral("a.jpg")}});
    m_document->Preview();
    ASSERT_FALSE(m_editing.previewed.isEmpty());

    // Must outlive the checks below, because the picture items refer to files unpacked into it.
    QTemporaryDir scratch;
    const std::optional<Presentation> read = readPresentation(m_editing.previewed, scratch.path());
    ASSERT_TRUE(read);
    const CRootLayout* root = m_document->GetCurrentLayout()->GetRootLayout();
    EXPECT_EQ(read->screen, QSize(root->GetWidth(), root->GetHeight()));
    ASSERT_EQ(read->pages.size(), 2u);
    EXPECT_EQ(read->pages[0].durationMs, 2000u);
    EXPECT_EQ(read->pages[1].durationMs, 3000u);

    ASSERT_EQ(read->pages[0].items.size(), 2u);
    const PresentationItem& picture = read->pages[0].items[0];
    EXPECT_EQ(picture.kind, PresentationItem::Kind::Picture);
    EXPECT_TRUE(picture.file.startsWith(scratch.path())) << "parts are unpacked into the scratch folder";
    EXPECT_EQ(QFile(picture.file).size(), jpegBytes(8, 8).size());
    const Rect image = m_document->FindRegion(QStringLiteral("Image"))->GetRect(Rect{0, 0, root->GetWidth(), root->GetHeight()});
    // Rect excludes its right and bottom edges, whereas a QRect made from two points includes the
    // second one. A region from 0 to 176 therefore ends at pixel 175 and is still 176 wide.
    EXPECT_EQ(picture.region, QRect(QPoint(image.left, image.top), QPoint(image.right - 1, image.bottom - 1)));
    EXPECT_EQ(read->pages[0].items[1].kind, PresentationItem::Kind::Text);
    EXPECT_EQ(read->pages[0].items[1].text, QStringLiteral("Grüße"));

    ASSERT_EQ(read->pages[1].items.size(), 2u);
    EXPECT_EQ(read->pages[1].items[0].kind, PresentationItem::Kind::Sound);
    // A sound has no place on the screen, so its region stays empty.
    EXPECT_TRUE(read->pages[1].items[0].region.isEmpty());
    EXPECT_EQ(read->pages[1].items[1].file, picture.file) << "one part for a file that two pages show";
}

TEST_F(PresentationReaderTest, APresentationsMediaAreOnlyTheFilesBesideIt)
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QDir dir(folder.path());
    writeFile(dir.filePath(QStringLiteral("ok.jpg")), jpegBytes(4, 4));
    // A real picture, so that the references to it are refused for where it lies and not because
    // it is missing or unreadable.
    writeFile(QDir(elsewhere.path()).filePath(QStringLiteral("secret.jpg")), jpegBytes(4, 4));
    ASSERT_TRUE(QFile::link(QDir(elsewhere.path()).filePath(QStringLiteral("secret.jpg")), dir.filePath(QStringLiteral("link.jpg"))));
    ASSERT_TRUE(dir.mkdir(QStringLiteral("folder.jpg")));
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("secret.jpg"));
    // All five references share one page and one region and differ just in their source, so the
    // source decides which of them survives. Only ok.jpg is a plain file beside the presentation.
    const QByteArray smil =
        "<smil><head><layout><root-layout width=\"160\" height=\"120\"/>"
        "<region id=\"Image\" left=\"0\" top=\"0\" width=\"160\" height=\"120\"/></layout></head><body>"
        "<par dur=\"1000ms\"><img src=\"ok.jpg\" region=\"Image\"/><img src=\"link.jpg\" region=\"Image\"/>"
        "<img src=\"folder.jpg\" region=\"Image\"/><img src=\"../secret.jpg\" region=\"Image\"/>"
        "<img src=\"" + outside.toUtf8() + "\" region=\"Image\"/></par></body></smil>";
    const QString path = dir.filePath(QStringLiteral("message.smil"));
    writeFile(path, smil);

    QTemporaryDir scratch;
    const std::optional<Presentation> read = readPresentation(path, scratch.path());
    ASSERT_TRUE(read);
    ASSERT_EQ(read->pages.size(), 1u);
    ASSERT_EQ(read->pages[0].items.size(), 1u) << "a link, a folder, a path upwards or an absolute path was read";
    // The picture is used where it lies; it is not copied to the scratch folder.
    EXPECT_EQ(read->pages[0].items[0].file, dir.filePath(QStringLiteral("ok.jpg")));
    EXPECT_TRUE(QDir(scratch.path()).isEmpty()) << "a SMIL file unpacks nothing";
}

TEST_F(PresentationReaderTest, FilesWithoutPagesOrOfOtherKindsAreNotPlayed)
{
    QTemporaryDir folder;
    const QDir dir(folder.path());
    struct Case {
        // Also the name of the file written, so each case has its own suffix as well as its own
        // content.
        const char* name;
        QByteArray bytes;
    };
    // The first file is well formed and has a layout but no page, while the second breaks off
    // inside a tag. The last is a proper picture, but not a presentation.
    const Case cases[] = {
        {"empty.smil", "<smil><head><layout><root-layout width=\"10\" height=\"10\"/></layout></head><body/></smil>"},
        {"broken.smil", "<smil><body><par"},
        {"garbage.mms", "\x8c\x80\x98x"},
        {"picture.jpg", jpegBytes(4, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.name));
        writeFile(path, c.bytes);
        QTemporaryDir scratch;
        EXPECT_FALSE(readPresentation(path, scratch.path()));
    }
    QTemporaryDir scratch;
    // A file that does not exist gives an empty result, just like one that cannot be used.
    EXPECT_FALSE(readPresentation(dir.filePath(QStringLiteral("missing.mms")), scratch.path()));
}

} // namespace
} // namespace doctest
