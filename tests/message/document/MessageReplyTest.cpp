// SPDX-License-Identifier: GPL-3.0-or-later
// Reply and forward, sending's precondition, export of the files and the preview.
#include "EditingFixture.h"

#include "message/mms/MMSCodec2.h"
#include "message/mms/MMSHeader.h"
#include "message/smil/EditorCapability.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace doctest;

namespace {

// Views that look at the document each time they are told of a change.
class WatchingWindows : public FakeWindows {
public:
    using FakeWindows::FakeWindows;
    // Samples HasSender during the notification itself, because by the time the caller can look,
    // the sender may be gone.
    void updateAllViews(const QObject* sender, UpdateHint hint, CElement* object) override
    {
        FakeWindows::updateAllViews(sender, hint, object);
        if (document)
            senderSeen.push_back(document->HasSender());
    }
    // Not owned, and null at first: the controller needs the services of these windows, so it can
    // only be built after them. Until it is set, nothing is sampled.
    CMMSController* document = nullptr;
    std::vector<bool> senderSeen;
};

// A folder dialog that answers with a folder.
class FolderWindows : public WatchingWindows {
public:
    using WatchingWindows::WatchingWindows;
    std::optional<QString> askFolder(const QString& title) override
    {
        folderTitles << title;
        return folder;
    }
    // While this is unset, the dialog answers without a folder.
    std::optional<QString> folder;
    QStringList folderTitles;
};

class MessageReplyTest : public EditingFixture {};

} // namespace

TEST_F(MessageReplyTest, ReplyViewsSeeTheSenderBeforeItGoes)
{
    // A message as a phone would have received it: ours, with a sender and recipients.
    CEditorCapability::Current().SetContentClass(2);
    writeFile(tempFolder() + QStringLiteral("a.jpg"), jpegBytes(8, 8));
    addPage(*m_document, {{ElementKind::Img, QStringLiteral("a.jpg")}});
    m_windows.fields = ViewMessageFields{{QStringLiteral("+1"), QStringLiteral("+2")}, {QStringLiteral("+3")}, {}};
    const QString path = inputPath(QStringLiteral("received.mms"));
    ASSERT_TRUE(m_document->OnSaveDocument(path));
    // The saved file is read back and written again with a From added, which turns our own message
    // into one that opens as received and has a sender.
    CMMSCodec2 codec;
    ASSERT_EQ(codec.ReadFile(path), CodecResult::Success);
    codec.GetHeader().SetFrom(QStringLiteral("+123/TYPE=PLMN"));
    ASSERT_EQ(codec.WriteFile(path, codec.GetHeader(), codec.GetContainer()), CodecResult::Success);

    // A second set of windows with its own folder keeps the files of the opened message apart from
    // those of m_document, which wrote it.
    WatchingWindows windows(tempFolder() + QStringLiteral("second"));
    QDir().mkpath(windows.temporaryFolder());
    DocumentServices services = windows.services();
    services.editing = &m_editing;
    CMMSController document(services);
    document.OnNewDocument();
    // Set after OnNewDocument, so that the hints of starting a document are not sampled.
    windows.document = &document;
    // Starts with some text to show that GetAddressFields appends to what the field already holds.
    QString to = QStringLiteral("x;");
    QString cc;
    QString from;
    struct Case {
        std::function<void()> make;
        UpdateHint hint;
    };
    const Case cases[] = {{[&] { document.MakeReply(false); }, UpdateHint::Reply},
                          {[&] { document.MakeReply(true); }, UpdateHint::ReplyAll},
                          {[&] { document.MakeForward(); }, UpdateHint::Forward}};
    for (const Case& c : cases) {
        // Opened again for each case, since the action before it has cleared both the sender and
        // the received state.
        ASSERT_TRUE(document.OpenMessage(path, false));
        ASSERT_TRUE(document.IsReceived());
        ASSERT_TRUE(document.HasSender());
        // With a recipient in the view and a picture in the message, the received state is what
        // holds CanSend back. The same fields give true once the action is done.
        windows.fields = ViewMessageFields{{QStringLiteral("+123")}, {}, {}};
        EXPECT_FALSE(document.CanSend()) << "a received message is not sent as it is";
        // Opening the message notifies the views too; clearing both lists leaves just what the
        // action causes.
        windows.hints.clear();
        windows.senderSeen.clear();
        c.make();
        ASSERT_EQ(windows.hints, std::vector<UpdateHint>{c.hint});
        // One sample, and it is true, while HasSender is false right after. The action must
        // therefore notify the views first and drop the sender afterwards; in the other order a
        // reply could not be addressed.
        EXPECT_EQ(windows.senderSeen, std::vector<bool>{true}) << "the views need the From";
        EXPECT_FALSE(document.HasSender());
        EXPECT_FALSE(document.IsReceived());
        EXPECT_TRUE(document.IsModified());
        EXPECT_TRUE(document.CanSend());
    }
    // The last case was the forward, so these are the addresses left after it. The recipients of
    // the message follow the "x;" already there, joined by semicolons, and no sender is left to
    // report.
    document.GetAddressFields(to, cc, from);
    EXPECT_EQ(to, u"x;+1;+2");
    EXPECT_EQ(cc, u"+3");
    EXPECT_TRUE(from.isEmpty());
}

TEST_F(MessageReplyTest, SendingNeedsAViewWithRecipientsAndMedia)
{
    struct Case {
        const char* name;
        std::optional<ViewMessageFields> fields;
        bool media;
        bool canSend;
    };
    // Each refused row lacks one thing and has the rest: a view, a recipient or media. The third
    // row has nothing but a Cc, which is enough.
    const Case cases[] = {
        {"no main view", std::nullopt, true, false},
        {"no recipient", ViewMessageFields{{}, {}, QStringLiteral("s")}, true, false},
        {"a Cc is a recipient", ViewMessageFields{{}, {QStringLiteral("+1")}, {}}, true, true},
        {"no media", ViewMessageFields{{QStringLiteral("+1")}, {}, {}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty document each time, so media added for an earlier row cannot make
        // the "no media" row pass CanSend.
        ASSERT_TRUE(m_document->OnNewDocument());
        CEditorCapability::Current().SetContentClass(2);
        m_windows.fields = c.fields;
        if (c.media) {
            writeFile(inputPath(QStringLiteral("a.wav")), wavBytes(100));
            // A single sound counts as media; no picture or text is needed.
            ASSERT_TRUE(m_document->AddMediaItem(newMedia(ElementKind::Audio, QStringLiteral("a.wav")), nullptr, nullptr,
                                                 m_inputs.path(), false));
        }
        EXPECT_EQ(m_document->CanSend(), c.canSend);
    }
    m_windows.fields = ViewMessageFields{{}, {}, QStringLiteral("Subject line")};
    EXPECT_EQ(m_document->GetViewSubject(), u"Subject line");
    m_document->FocusAddressView(false);
    m_document->FocusAddressView(true);
    // Two calls were made, one with each argument, and together they press the recipient button
    // once.
    EXPECT_EQ(m_editing.recipientPresses, 1);
}

TEST_F(MessageReplyTest, ExportOffersEachFileOnceWithAFreshPresentation)
{
    FolderWindows windows(tempFolder());
    DocumentServices services = windows.services();
    services.editing = &m_editing;
    CMMSController document(services);
    document.OnNewDocument();
    CEditorCapability::Current().SetContentClass(2);
    // There are no pages yet, so the export ends with a message before it offers a list.
    document.ExportAttachments();
    EXPECT_EQ(windows.shown, QStringList{QStringLiteral("61298")}) << "nothing to export";
    EXPECT_TRUE(m_editing.offered.empty());

    writeFile(tempFolder() + QStringLiteral("a.jpg"), jpegBytes(8, 8));
    writeFile(tempFolder() + QStringLiteral("b.jpg"), jpegBytes(9, 9));
    // Three pages but two files: a.jpg appears twice and must be offered once.
    addPage(document, {{ElementKind::Img, QStringLiteral("a.jpg")}});
    addPage(document, {{ElementKind::Img, QStringLiteral("a.jpg")}});
    addPage(document, {{ElementKind::Img, QStringLiteral("b.jpg")}});
    const QString target = inputPath(QStringLiteral("export"));
    QDir().mkpath(target);
    windows.folder = target;
    // The second name was not among those offered. It must be dropped, or the export would reach a
    // path outside the folder.
    m_editing.attachmentChoice = QStringList{QStringLiteral("b.jpg"), QStringLiteral("../a.jpg")};
    document.ExportAttachments();
    ASSERT_EQ(m_editing.offered.size(), 1u);
    const QStringList names = m_editing.offered[0];
    // An ASSERT, because the lines below index the third name.
    ASSERT_EQ(names.size(), 3) << names.join(u',').toStdString();
    EXPECT_EQ(names.mid(0, 2), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    EXPECT_TRUE(names[2].startsWith(u"Msg") && names[2].endsWith(u".SMIL")) << names[2].toStdString();
    EXPECT_EQ(windows.folderTitles, QStringList{QStringLiteral("61294")});
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{QStringLiteral("b.jpg")})
        << "only the chosen names that were offered";
    // Read now, as the second export writes its presentation anew and the two are compared.
    const QByteArray firstSmil = readFile(tempFolder() + names[2]);

    // Removes the page with b.jpg, so a presentation written now must differ from the first.
    document.DeleteElement(document.GetBody()->GetAt(2));
    // With no choice set, the names are taken as offered: the presentation and a.jpg are both
    // expected in the target.
    m_editing.attachmentChoice.reset();
    windows.answers = {mb::No};
    document.ExportAttachments();
    ASSERT_EQ(m_editing.offered.size(), 2u);
    const QString smil = m_editing.offered[1].back();
    EXPECT_NE(readFile(tempFolder() + smil), firstSmil) << "the presentation is written anew for each export";
    EXPECT_EQ(readFile(QDir(target).filePath(smil)), readFile(tempFolder() + smil));
    EXPECT_EQ(readFile(QDir(target).filePath(QStringLiteral("a.jpg"))), readFile(tempFolder() + QStringLiteral("a.jpg")));
}

// Runs CopyFileWithPrompts through its answers. Message 61295 asks whether to replace a target
// that exists, and 61297 appears when the copy fails. The result tells whether to go on with
// further files, not whether this one was copied: answering No to 61295 keeps the old content and
// still returns true.
TEST_F(MessageReplyTest, CopyPromptsFollowTheAnswers)
{
    const QString source = writeInput(QStringLiteral("source.jpg"), "new content");
    const QString folder = inputPath(QStringLiteral("target"));
    QDir().mkpath(folder);
    struct Case {
        const char* name;
        std::function<QString()> prepare; // the target
        std::vector<int> answers;
        bool goOn;
        QStringList shown;
        QByteArray after; // the target's content afterwards; empty: not a file
    };
    // Writes the old content anew for each case, so that the replacement made by an earlier case
    // does not show in the next.
    const auto existing = [&folder] {
        const QString target = QDir(folder).filePath(QStringLiteral("existing.jpg"));
        writeFile(target, "old content");
        return target;
    };
    // A folder cannot be overwritten by a file, so answering Yes to 61295 leads to a failed copy
    // and the second question.
    const auto folderInTheWay = [&folder] {
        const QString target = QDir(folder).filePath(QStringLiteral("dir.jpg"));
        QDir().mkpath(target);
        return target;
    };
    // For the folder rows the second answer decides: Yes after 61297 returns true, No returns
    // false, and the folder is still there either way.
    const Case cases[] = {
        {"free target", [&folder] { return QDir(folder).filePath(QStringLiteral("free.jpg")); }, {}, true, {}, "new content"},
        {"exists, replace", existing, {mb::Yes}, true, {QStringLiteral("61295")}, "new content"},
        {"exists, skip", existing, {mb::No}, true, {QStringLiteral("61295")}, "old content"},
        {"exists, cancel", existing, {mb::Cancel}, false, {QStringLiteral("61295")}, "old content"},
        {"a folder in the way, go on", folderInTheWay, {mb::Yes, mb::Yes}, true,
         {QStringLiteral("61295"), QStringLiteral("61297")}, {}},
        {"a folder in the way, stop", folderInTheWay, {mb::Yes, mb::No}, false,
         {QStringLiteral("61295"), QStringLiteral("61297")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = c.prepare();
        m_windows.shown.clear();
        m_windows.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(m_document->CopyFileWithPrompts(source, target), c.goOn);
        EXPECT_EQ(m_windows.shown, c.shown);
        // An empty expectation marks the folder rows, where there is no file content to compare.
        if (!c.after.isEmpty())
            EXPECT_EQ(readFile(target), c.after);
        else
            EXPECT_TRUE(QFileInfo(target).isDir());
    }

    // A link planted at the target is replaced, never written through.
    const QString victim = writeInput(QStringLiteral("victim.txt"), "keep me");
    const QString link = QDir(folder).filePath(QStringLiteral("link.jpg"));
    ASSERT_TRUE(QFile::link(victim, link));
    m_windows.answers = {mb::Yes};
    EXPECT_TRUE(m_document->CopyFileWithPrompts(source, link));
    // The content of link.jpg alone would prove little, since writing through the link would make
    // it read "new content" too. The untouched victim and the isSymLink check tell the two apart.
    EXPECT_EQ(readFile(victim), "keep me");
    EXPECT_EQ(readFile(link), "new content");
    EXPECT_FALSE(QFileInfo(link).isSymLink());

    m_windows.shown.clear();
    m_windows.answers = {mb::No};
    // The target is free, so 61295 is not asked; the missing source leads straight to 61297, and
    // No stops the export.
    EXPECT_FALSE(m_document->CopyFileWithPrompts(inputPath(QStringLiteral("missing.jpg")),
                                                 QDir(folder).filePath(QStringLiteral("m.jpg"))));
    EXPECT_EQ(m_windows.shown, QStringList{QStringLiteral("61297")});
}

TEST_F(MessageReplyTest, PreviewPlaysABuiltMessageAtTheScreenSize)
{
    CEditorCapability::Current().SetContentClass(2);
    writeFile(tempFolder() + QStringLiteral("a.jpg"), jpegBytes(8, 8));
    addPage(*m_document, {{ElementKind::Img, QStringLiteral("a.jpg")}});
    m_document->Preview();
    ASSERT_FALSE(m_editing.previewed.isEmpty());
    // The built file must still exist after Preview has returned, as the player is given its path.
    EXPECT_TRUE(QFileInfo(m_editing.previewed).size() > 0);
    const CRootLayout* root = m_document->GetCurrentLayout()->GetRootLayout();
    EXPECT_EQ(m_editing.previewScreen, QSize(root->GetWidth(), root->GetHeight()));
    EXPECT_EQ(m_editing.previewPlayer, &m_document->GetEngineClient(3)) << "not the presentation player";
    // Each wait state begun while building the message has been ended again.
    EXPECT_EQ(m_windows.waitDepth, 0);
}
