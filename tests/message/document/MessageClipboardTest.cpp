// SPDX-License-Identifier: GPL-3.0-or-later
// Copy, cut and paste, in one composer and between two.
#include "EditingFixture.h"

#include "message/smil/EditorCapability.h"
#include "message/smil/SmilBody.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace doctest;

namespace {

// Set in the environment of the second composer that the two-process test starts: the
// clipboard folder and the temporary folder it works in.
constexpr char kPeerClipboard[] = "ZINTRO_TEST_PEER_CLIPBOARD";
constexpr char kPeerTemp[] = "ZINTRO_TEST_PEER_TEMP";
// Must differ from the 1 that EditingFixture gives its own clipboard, or blocks from the peer
// would pass for our own and their files would not be copied.
constexpr std::uint32_t kPeerSender = 2;
constexpr int kPeerTimeoutMs = 60000;

// Starts each test with one page in a class 4 message: the picture a.jpg is child 0 and the text
// "words" is child 1. Both files exist in the temporary folder before the page refers to them.
class MessageClipboardTest : public EditingFixture {
protected:
    void SetUp() override
    {
        EditingFixture::SetUp();
        CEditorCapability::Current().SetContentClass(4);
        writeFile(tempFolder() + QStringLiteral("a.jpg"), jpegBytes(8, 8));
        writeFile(tempFolder() + QStringLiteral("Text.txt"), "words");
        m_page = addPage(*m_document, {{ElementKind::Img, QStringLiteral("a.jpg")}, {ElementKind::Text, QStringLiteral("Text.txt")}});
        // Building the page may count as an edit; clearing the flag lets the tests see only what
        // their own steps change.
        m_document->SetModifiedFlag(false);
    }

    CElement* m_page = nullptr;
};

} // namespace

TEST_F(MessageClipboardTest, CopyPutsTheBlockAndForATextItsTextToo)
{
    const QString block = m_clipboard.privateFormat();
    const QString text = QString::fromLatin1(kClipboardTextFormat);
    m_document->SetSelection(m_page, m_page->GetChildAt(1));
    m_document->CopyToClipboard(false);
    // The order is that of the sorted hex file names, not the order in which the formats were put.
    EXPECT_EQ(m_clipboard.formats(), (QStringList{block, text}));
    EXPECT_EQ(m_clipboard.data(text), "words");
    EXPECT_FALSE(m_document->IsModified());

    m_document->SetSelection(m_page, nullptr);
    m_document->CopyToClipboard(false);
    // The text format from the previous copy must be gone, because each copy replaces the whole
    // clipboard.
    EXPECT_EQ(m_clipboard.formats(), QStringList{block}) << "a page is only a block";
    const auto contents = CMMSController::ReadClipboardBlock(*m_clipboard.data(block));
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->senderWindow, 1u);
    EXPECT_EQ(contents->folder, tempFolder());
    EXPECT_EQ(contents->element->GetChildCount(), 2);

    m_document->SetSelection(m_page, m_page->GetChildAt(0));
    m_document->CopyToClipboard(true);
    EXPECT_EQ(m_page->GetChildCount(), 1);
    EXPECT_TRUE(m_document->IsModified()) << "a cut is an edit";
    // Starts out non-null, so the null expected below can only come from GetSelection() itself.
    CElement* item = m_page;
    m_document->GetSelection(nullptr, &item);
    EXPECT_EQ(item, nullptr);
}

TEST_F(MessageClipboardTest, PastePlacesWhatFitsWhereTheSelectionSays)
{
    // An empty page after m_page, which makes two pages and later gives the picture somewhere to
    // fit.
    CElement* second = addPage(*m_document, {});
    m_document->SetSelection(m_page, nullptr);
    m_document->CopyToClipboard(false);

    // A page without a selected page goes first; inside this composer no file is copied.
    const int files = tempFileCount();
    m_document->SetSelection(nullptr, nullptr);
    ASSERT_TRUE(m_document->CanPasteFormat(m_clipboard.privateFormat()));
    m_document->OnEditPaste();
    ASSERT_EQ(m_document->GetPageCount(), 3);
    CElement* pasted = m_document->GetBody()->GetAt(0);
    EXPECT_NE(pasted, m_page);
    EXPECT_EQ(pasted->GetChildAt(0)->GetAttribute(ElementAttribute::Src), u"a.jpg");
    EXPECT_NE(pasted->GetAttribute(ElementAttribute::Id), m_page->GetAttribute(ElementAttribute::Id))
        << "a pasted copy takes ids of its own";
    EXPECT_EQ(tempFileCount(), files);
    EXPECT_TRUE(m_document->IsModified());

    // A page after the selected page.
    m_document->SetSelection(second, nullptr);
    // The pages are now the pasted one, m_page and second at index 2, so the new one lands at
    // index 3.
    m_document->OnEditPaste();
    EXPECT_EQ(m_document->GetBody()->GetAt(3)->GetChildCount(), 2);

    // A picture onto a page that has one already does not fit; onto an empty page it does.
    m_document->SetSelection(m_page, m_page->GetChildAt(0));
    m_document->CopyToClipboard(false);
    EXPECT_FALSE(m_document->CanPasteFormat(m_clipboard.privateFormat()));
    m_document->SetSelection(second, nullptr);
    ASSERT_TRUE(m_document->CanPasteFormat(m_clipboard.privateFormat()));
    m_document->OnEditPaste();
    ASSERT_EQ(second->GetChildCount(), 1);
    EXPECT_EQ(second->GetChildAt(0)->GetKind(), ElementKind::Img);

    // A media item without a selected page gets a page of its own, first.
    m_document->SetSelection(nullptr, nullptr);
    // The fifth page: two to begin with, two pasted as pages, and this one made around the
    // picture.
    m_document->OnEditPaste();
    EXPECT_EQ(m_document->GetBody()->GetAt(0)->GetChildAt(0)->GetKind(), ElementKind::Img);
    EXPECT_EQ(m_document->GetPageCount(), 5);
}

TEST_F(MessageClipboardTest, TextWithoutAPageAppendsOne)
{
    // Only the plain text is on the clipboard, with no block, so the paste has to go by the text
    // format.
    ASSERT_TRUE(m_clipboard.setContents({{QString::fromLatin1(kClipboardTextFormat), QByteArray("pasted text")}}));
    m_document->SetSelection(nullptr, nullptr);
    m_document->OnEditPaste();
    ASSERT_EQ(m_document->GetPageCount(), 2);
    // The new page comes last, at index 1, unlike a pasted block, which goes first when no page is
    // selected.
    const CElement* text = m_document->GetBody()->GetAt(1)->GetChildAt(0);
    EXPECT_EQ(text->GetText(), u"pasted text");
    EXPECT_TRUE(m_document->IsModified());

    m_document->SetSelection(m_page, nullptr);
    EXPECT_FALSE(m_document->CanPasteFormat(QString::fromLatin1(kClipboardTextFormat)))
        << "the page holds its one text already";
    EXPECT_FALSE(m_document->CanPasteFormat(QStringLiteral("image/png")));
}

TEST_F(MessageClipboardTest, DamagedBlocksPasteNothing)
{
    m_document->SetSelection(m_page, nullptr);
    // A valid block to damage. Each case changes a copy, and writing to a QByteArray copy leaves
    // the original intact.
    const QByteArray good = m_document->CopySelectionToGlobal(*m_page);
    ASSERT_FALSE(good.isEmpty());
    struct Case {
        const char* name;
        QByteArray block;
    };
    QByteArray longTotal = good;
    longTotal[0] = char(0xFF);
    QByteArray hugeFolder = good;
    // Bytes 8 and 9 hold the folder length, low byte first, so these values claim 0xF0 + 256 *
    // 0xFF = 65520 bytes, far more than the block has.
    hugeFolder[8] = char(0xF0);
    hugeFolder[9] = char(0xFF);
    QByteArray noNul = good;
    // The folder text starts at byte 12. The quint8 casts keep bytes of 0x80 and above from
    // turning negative where char is signed. With a length of 40 the folder ends at 52, and the
    // line below overwrites byte 50, part of the two-byte NUL that closes it.
    const int folderEnd = 12 + int(quint8(good[8])) + 256 * int(quint8(good[9]));
    noNul[folderEnd - 2] = 'x';
    const Case cases[] = {{"truncated", good.left(good.size() / 2)}, {"total beyond the block", longTotal},
                          {"folder beyond the block", hugeFolder}, {"folder without its NUL", noNul}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_clipboard.setContents({{m_clipboard.privateFormat(), c.block}}));
        m_document->SetSelection(nullptr, nullptr);
        m_document->OnEditPaste();
        // Only the page from SetUp() is left, so neither the block nor any part of it was pasted.
        EXPECT_EQ(m_document->GetPageCount(), 1);
    }
}

TEST_F(MessageClipboardTest, BlocksFromAnotherComposerNeverTakeFilesFromOutsideItsFolder)
{
    QTemporaryDir other;
    const QString secret = writeInput(QStringLiteral("secret.jpg"), jpegBytes(5, 5));
    // The link sits inside the sender's folder, but its target is in the inputs folder, so a check
    // of the path's text alone would let it through.
    ASSERT_TRUE(QFile::link(secret, QDir(other.path()).filePath(QStringLiteral("link.jpg"))));
    auto page = m_document->CreateElement(ElementKind::Par);
    page->InsertChild(newMedia(ElementKind::Img, QStringLiteral("link.jpg")), nullptr);
    // The peer's sender id makes this a foreign block, the kind whose files have to be copied from
    // the folder it names.
    ASSERT_TRUE(m_clipboard.setContents(
        {{m_clipboard.privateFormat(), ElementClipboardBlock::Build(*page, kPeerSender, other.path() + u'/')}}));
    m_document->SetSelection(nullptr, nullptr);
    m_document->OnEditPaste();
    EXPECT_EQ(m_document->GetPageCount(), 1) << "a link that leads out of the sender's folder is refused";
    EXPECT_FALSE(QFileInfo::exists(tempFolder() + QStringLiteral("link.jpg")));
}

// The second composer of the two-process test: copies a page of its own onto the shared clipboard.
TEST(ClipboardPeer, CopiesAPage)
{
    const QString clipboardFolder = qEnvironmentVariable(kPeerClipboard);
    const QString temp = qEnvironmentVariable(kPeerTemp);
    // In an ordinary run the variables are not set and there is no shared folder to write to, so
    // this test steps aside.
    if (clipboardFolder.isEmpty())
        GTEST_SKIP() << "runs as the second process of MessageClipboardTest.TwoComposersShareTheClipboard";
    FakeWindows windows(temp);
    FolderClipboard clipboard(clipboardFolder, kPeerSender);
    DocumentServices services = windows.services();
    services.clipboard = &clipboard;
    CMMSController document(services);
    document.OnNewDocument();
    CEditorCapability::Current().SetContentClass(4);
    writeFile(windows.temporaryFolder() + QStringLiteral("peer.jpg"), jpegBytes(12, 9));
    // The same name as the file of the first composer but 30x20 instead of 8x8, which forces a
    // name clash and lets the paste show whose content it took.
    writeFile(windows.temporaryFolder() + QStringLiteral("a.jpg"), jpegBytes(30, 20));
    CElement* page = addPage(document, {{ElementKind::Img, QStringLiteral("a.jpg")}});
    // Stays out of the selection, so its peer.jpg must not travel with the copied page.
    addPage(document, {{ElementKind::Img, QStringLiteral("peer.jpg")}});
    document.SetSelection(page, nullptr);
    document.CopyToClipboard(false);
    ASSERT_TRUE(clipboard.hasFormat(clipboard.privateFormat()));
}

TEST_F(MessageClipboardTest, TwoComposersShareTheClipboard)
{
    QTemporaryDir peerTemp;
    QProcess peer;
    // Starts from our own environment, because the process gets this set in place of the inherited
    // one and may need other variables to start.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The same path that m_clipboard was built with, which is how the two processes meet.
    environment.insert(QString::fromLatin1(kPeerClipboard), QDir(m_root.path()).filePath(QStringLiteral("clipboard")));
    environment.insert(QString::fromLatin1(kPeerTemp), peerTemp.path());
    peer.setProcessEnvironment(environment);
    // Runs this same test program again, and the filter keeps it to the peer test so that it does
    // not start itself over and over.
    peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ClipboardPeer.*")});
    // False if the peer could not start or ran past the timeout; its exit code means something
    // only once it has finished.
    ASSERT_TRUE(peer.waitForFinished(kPeerTimeoutMs));
    ASSERT_EQ(peer.exitCode(), 0) << peer.readAll().toStdString();

    // Its a.jpg is not ours: the paste copies it under a name of its own and keeps ours.
    const QByteArray ours = readFile(tempFolder() + QStringLiteral("a.jpg"));
    m_document->SetSelection(m_page, nullptr);
    ASSERT_TRUE(m_document->CanPasteFormat(m_clipboard.privateFormat()));
    m_document->OnEditPaste();
    ASSERT_EQ(m_document->GetPageCount(), 2);
    // The page was pasted after the selected m_page, which puts it at index 1.
    const CElement* pasted = m_document->GetBody()->GetAt(1)->GetChildAt(0);
    const QString src = pasted->GetAttribute(ElementAttribute::Src);
    EXPECT_NE(src, u"a.jpg");
    // The peer has exited, but its files are still there: peerTemp belongs to this test and is
    // removed only when the test ends.
    EXPECT_EQ(readFile(tempFolder() + src), readFile(QDir(peerTemp.path()).filePath(QStringLiteral("a.jpg"))));
    EXPECT_EQ(readFile(tempFolder() + QStringLiteral("a.jpg")), ours) << "our own file was overwritten";
    EXPECT_EQ(pasted->GetSize(), QSize(30, 20)) << "its content was read from the copy";
    EXPECT_FALSE(QFileInfo::exists(tempFolder() + QStringLiteral("peer.jpg"))) << "only what the block names";
    EXPECT_TRUE(m_document->IsModified());
}
