// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame's commands on the running composer: which are enabled for which message, the
// answers, the clipboard, the options sheet, sending to a folder phone, and the command line's
// phone items.
#include "composer/controls/BmpButton.h"
#include "composer/dialogs/AudioOptions.h"
#include "composer/dialogs/OptionsSheet.h"
#include "message/document/MMSController.h"
#include "message/mms/MMSCodec2.h"
#include "message/mms/MMSHeader.h"
#include "message/phone/PhoneItemId.h"
#include "message/smil/SmilBody.h"
#include "tests/composer/views/MainFrameFixture.h"
#include "tests/message/mms/SampleMessage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Sixteen hex digits, one of them a letter, so that case matters: EditOpensAnItemOfThePhone passes
// the id in lower case and still expects this upper-case form in the file name.
const QString kItemId = QStringLiteral("00000000000000A1");
const QString kPhone = QStringLiteral("phone-1");
// The number after the colon is the folder type: connectPhone puts its item into the directory
// 4-0, and an item opened from here reports folderType 4. Sent messages are looked for in 2-0.
const QString kInbox = QStringLiteral("FolderID:4");

// Fixture for tests that drive the composer through OnCommand and then look at the document, the
// actions, the clipboard or the phone's directories on disk. receivedMessage makes real encoded
// bytes, which a test either opens as a file or hands to connectPhone to lie in the inbox. The
// phone has to be set up before start(), because the command-line tests expect the item to be
// read, and even sent, by the time start() returns.
class MainFrameCommandsTest : public MainFrameFixture {
protected:
    // A received message as a phone keeps it, with a sender unless `withSender` is false.
    QByteArray receivedMessage(bool withSender = true)
    {
        CMMSHeader header = mmstest::sampleHeader();
        if (!withSender)
            header.SetFrom(QString());
        CMultipartContainer parts;
        mmstest::addSampleParts(parts);
        const QString path = QDir(files.path()).filePath(QStringLiteral("sample.mms"));
        CMMSCodec2 codec;
        // The function returns a value, so a GoogleTest ASSERT, which returns void, cannot stand
        // here. Each call overwrites the same sample.mms.
        EXPECT_EQ(codec.WriteFile(path, header, parts), CodecResult::Success);
        QFile file(path);
        // A file that cannot be opened gives an empty array, which connectPhone takes as "no
        // item".
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The connected phone, with `message` as item kItemId of its inbox.
    void connectPhone(const QByteArray& message = {})
    {
        ASSERT_TRUE(phones.addPhone(kPhone, "KX210"));
        // Without a message the phone is connected but its inbox directory is not made here; the
        // sending tests need no more than that.
        if (message.isEmpty())
            return;
        const QString inbox = phones.phones() + QStringLiteral("/phone-1/4-0");
        ASSERT_TRUE(QDir().mkpath(inbox));
        QFile item(inbox + u'/' + kItemId);
        // The item file is closed when it goes out of scope here, which flushes the bytes to disk
        // before start() can read them.
        ASSERT_TRUE(item.open(QIODevice::WriteOnly) && item.write(message) == message.size());
    }
    bool enabled(unsigned id) const
    {
        // An id without an action counts as disabled, so a row that expects true also proves that
        // the action exists.
        const QAction* entry = frame()->action(id);
        return entry && entry->isEnabled();
    }
    CElement* page(int index) const { return document().GetBody()->GetAt(index); }
    static bool clipboardHoldsAnElement()
    {
        // Only the composer's own format counts; plain text that a focused field copied would not
        // be taken for an element.
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data && data->hasFormat(g_cfPrivateFormat);
    }
};

TEST_F(MainFrameCommandsTest, EnabledCommandsFollowANewAndAReceivedMessage)
{
    start();
    // One row for each command, with the state expected in an empty new message and in an opened
    // received one.
    const struct {
        unsigned id;
        bool forNew, forReceived;
    } rows[] = {
        {cmd::kFileNew, true, true},
        {cmd::kFileOpen, true, true},
        {cmd::kFileSave, false, true},
        {cmd::kFileSaveAs, false, true},
        {cmd::kMessageSend, false, false}, // a received message is answered, not sent again
        {cmd::kMessageReply, false, true},
        {cmd::kMessageReplyAll, false, true},
        {cmd::kMessageForward, false, true},
        {cmd::kToolsOptions, true, true},
        {cmd::kEditPaste, true, true},
        {cmd::kEditCopy, false, false}, // neither the message nor a field has the focus
        {cmd::kEditCut, false, false},
        {cmd::kEditRemove, false, false},
        {cmd::kViewRefresh, true, true},
        {cmd::kHelpContents, true, true},
        {cmd::kFileSaveAttachments, false, true},
        {cmd::kInsertPage, true, true},
        {cmd::kEditPage, false, false}, // no page is selected in the strip
        {cmd::kChooseLayout, true, true},
        {cmd::kMessageClass, true, true},
        {cmd::kMessagePreview, false, true},
        {cmd::kFileAssociation, true, true},
    };
    // Compares the whole table with the frame in one of the two states. UpdateCommands runs first
    // so that the actions reflect the document as it is now. Commands without a tool-bar button
    // are checked by their action alone, and the button of kFileOpen is not compared.
    const auto check = [&](bool received) {
        frame()->UpdateCommands();
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << "command " << row.id << (received ? " received" : " new"));
            const bool expected = received ? row.forReceived : row.forNew;
            EXPECT_EQ(enabled(row.id), expected);
            if (const CBmpButton* button = frame()->toolBar().button(row.id); button && row.id != cmd::kFileOpen) {
                EXPECT_EQ(button->isButtonEnabled(), expected) << "the tool-bar button follows";
            }
        }
    };
    // The new state has to be checked before a message is opened, as the document does not go back
    // to it in this test.
    check(false);
    ASSERT_TRUE(document().OpenMessage(writeFile(QStringLiteral("in.mms"), receivedMessage()), false));
    check(true);
    screenshot(QStringLiteral("main-window-received.png"));

    // The reply replaces the received message in the same document. No UpdateCommands follows, so
    // the command itself has to leave the actions up to date for the checks below.
    frame()->OnCommand(cmd::kMessageReply);
    EXPECT_FALSE(document().HasSender()) << "the reply goes to the sender";
    EXPECT_FALSE(enabled(cmd::kMessageReply)) << "a reply is not answered again";
    EXPECT_FALSE(enabled(cmd::kMessageForward));
}

TEST_F(MainFrameCommandsTest, ClipboardAndRemoveActOnTheMessageWhenItHasTheFocus)
{
    start();
    ASSERT_TRUE(document().OpenMessage(writeFile(QStringLiteral("in.mms"), receivedMessage()), false));
    const int pages = document().GetPageCount();
    // More than one page is needed to tell the paste position: with two pages, a copy appended at
    // the end would have index 2, while a copy behind page 0 has index 1.
    ASSERT_GT(pages, 1);
    // Whatever the clipboard held before would otherwise satisfy or spoil the checks for an
    // element.
    QApplication::clipboard()->clear();

    // Selection and focus are set separately to show that Copy needs both: first the selection
    // alone, then the same selection with the strip focused.
    document().SetSelection(page(0), nullptr);
    frame()->UpdateCommands();
    EXPECT_FALSE(enabled(cmd::kEditCopy)) << "the selection alone is not the focus";
    frame()->OnCommand(cmd::kEditCopy);
    EXPECT_FALSE(clipboardHoldsAnElement()) << "without the focus Copy goes to the focused field";

    document().SetStripFocus(true);
    frame()->UpdateCommands();
    ASSERT_TRUE(enabled(cmd::kEditCopy));
    ASSERT_TRUE(enabled(cmd::kEditRemove));
    frame()->OnCommand(cmd::kEditCopy);
    EXPECT_TRUE(clipboardHoldsAnElement());
    frame()->OnCommand(cmd::kEditPaste);
    ASSERT_EQ(document().GetPageCount(), pages + 1);
    EXPECT_EQ(page(1)->GetChildCount(), page(0)->GetChildCount()) << "the copy is pasted behind the selected page";

    // Selects the pasted copy at index 1, so removing it brings the count back from pages + 1 to
    // pages.
    document().SetSelection(page(1), nullptr);
    frame()->OnCommand(cmd::kEditRemove);
    EXPECT_EQ(document().GetPageCount(), pages);
    frame()->UpdateCommands();
    EXPECT_FALSE(enabled(cmd::kEditRemove)) << "nothing is selected any more";
}

TEST_F(MainFrameCommandsTest, OptionsOfferWhatIsLeftBelowTheClassLimit)
{
    start();
    // Taken before the sheet opens, since the sheet's figure is compared with the room the
    // document had at that moment.
    const std::uint64_t remaining = document().GetRemainingBytes();
    ASSERT_GT(remaining, 0u);
    QString caption;
    int maximumKb = -1;
    // The command blocks in the sheet's modal loop, so the timer must be queued first; it fires
    // inside that loop, reads the sheet and closes it. The captured locals stay valid because the
    // command returns only after reject().
    QTimer::singleShot(0, frame(), [&] {
        auto* sheet = qobject_cast<COptionsSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr) << "the options sheet did not open";
        caption = sheet->windowTitle();
        // -1 stands for a sheet without an audio page and can never equal the expected size, which
        // is not negative.
        maximumKb = sheet->audioPage() ? sheet->audioPage()->maximumKb : -1;
        sheet->reject();
    });
    frame()->OnCommand(cmd::kToolsOptions);
    EXPECT_EQ(caption, app->text(COptionsSheet::kCaption));
    // Whole kilobytes, rounded down: 300000 bytes left would be offered as 292.
    EXPECT_EQ(maximumKb, int(remaining / 1024));
}

TEST_F(MainFrameCommandsTest, SendWritesTheMessageIntoThePhonesFolder)
{
    connectPhone();
    start();
    EXPECT_EQ(frame()->windowTitle(), QStringLiteral("Message - Zintro")) << "the phone is seen once the loop runs";
    QCoreApplication::processEvents();
    EXPECT_EQ(frame()->windowTitle(), QStringLiteral("Message - Zintro - KX210")) << "the title bar shows the phone";

    ASSERT_TRUE(document().OpenMessage(writeFile(QStringLiteral("in.mms"), receivedMessage()), false));
    // Send is disabled for a received message, so it is first turned into a forward, which also
    // drops the sender.
    frame()->OnCommand(cmd::kMessageForward);
    // The recipient field comes with the main view; the command itself sends what there is.
    frame()->OnCommand(cmd::kMessageSend);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(frame()->isEnabled()) << "the frame is enabled again after the phone was chosen";

    const QDir outbox(phones.phones() + QStringLiteral("/phone-1/2-0"));
    const QStringList sent = outbox.entryList(QDir::Files);
    ASSERT_EQ(sent.size(), 1) << "nothing reached the phone's folder";
    QFile item(outbox.filePath(sent.front()));
    ASSERT_TRUE(item.open(QIODevice::ReadOnly));
    // A fresh codec decodes the file from the phone's folder, so the checks cover what was written
    // and not what the document still holds in memory.
    CMMSCodec2 codec;
    ASSERT_EQ(codec.ReadData(item.readAll()), CodecResult::Success);
    EXPECT_TRUE(codec.GetHeader().GetFrom().isEmpty()) << "a forward carries no sender";
    QStringList names;
    int index = 0;
    // GetNext moves index on by itself and ends the loop with a null pointer after the last part.
    while (const CMultipartFile* part = codec.GetContainer().GetNext(index))
        names << QString::fromLatin1(part->GetName());
    EXPECT_TRUE(names.contains(QStringLiteral("Photo.jpg"))) << names.join(u',').toStdString();
}

TEST_F(MainFrameCommandsTest, TargetPhoneOfTheCommandLineTakesTheSend)
{
    connectPhone();
    // A second phone is connected so that the target named on the command line differs from
    // phone-1, which would be the other candidate.
    ASSERT_TRUE(phones.addPhone(QStringLiteral("phone-2"), "KX310 Video"));
    start({QStringLiteral("/n"), QStringLiteral("phone-2")});
    EXPECT_EQ(document().GetTargetDevice(), QStringLiteral("phone-2"));

    ASSERT_TRUE(document().OpenMessage(writeFile(QStringLiteral("in.mms"), receivedMessage()), false));
    // The message is still the received one, not a forward. The command is called directly, so the
    // state of its action plays no part.
    frame()->OnCommand(cmd::kMessageSend);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(QDir(phones.phones() + QStringLiteral("/phone-2/2-0")).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(QDir(phones.phones() + QStringLiteral("/phone-1/2-0")).exists()) << "the chooser's phone got it";
    EXPECT_TRUE(document().GetTargetDevice().isEmpty()) << "the target serves one send";
}

TEST_F(MainFrameCommandsTest, SendOfTheCommandLineReadsTheItemAndSendsIt)
{
    connectPhone(receivedMessage());
    // Nothing is sent by a command in this test: reading the item and sending it both happen
    // within start().
    start({QStringLiteral("/s"), kItemId, kPhone, kInbox});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(document().IsFromPhone()) << "the item was read first";
    const QDir sent(phones.phones() + QStringLiteral("/phone-1/2-0"));
    EXPECT_EQ(sent.entryList(QDir::Files).size(), 1) << "the item's recipients came with it, so it was sent";
}

TEST_F(MainFrameCommandsTest, EditOpensAnItemOfThePhone)
{
    connectPhone(receivedMessage());
    // The id goes in as 00000000000000a1, and the file name checked below has the upper-case form,
    // so the id is parsed and written anew rather than copied as text.
    start({QStringLiteral("/e"), kItemId.toLower(), kPhone, kInbox});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(document().IsFromPhone());
    EXPECT_EQ(document().GetPhoneItem().folderType, 4);
    EXPECT_EQ(document().GetSubject(), mmstest::sampleHeader().GetSubject());
    EXPECT_GT(document().GetPageCount(), 0);
    EXPECT_EQ(QFileInfo(document().GetSourcePath()).fileName(), QStringLiteral("MMS-") + kItemId + QStringLiteral(".mms"))
        << "the copy in the temporary folder is named by the id as hex digits only";
    EXPECT_TRUE(document().HasSender()) << "editing answers nothing";
}

TEST_F(MainFrameCommandsTest, AnItemThatCannotBeReadStartsANewMessage)
{
    connectPhone(receivedMessage());
    const QString hostile = QStringLiteral("../../../etc/passwd");
    // A path takes the place of the item id. The box has to show the id that the text was
    // converted to, and the document stays an empty new message without a phone item.
    start({QStringLiteral("/e"), hostile, kPhone, kInbox});
    ASSERT_EQ(boxes.size(), 1);
    // The expected id comes from the same conversion functions, so the test does not fix which
    // number the text gives.
    const QString asHex = phoneItemIdText(phoneItemIdFromText(hostile));
    EXPECT_TRUE(boxes[0].contains(asHex)) << "the item is named as the id it became: " << boxes[0].toStdString();
    EXPECT_FALSE(boxes[0].contains(hostile));
    EXPECT_FALSE(document().IsFromPhone());
    EXPECT_EQ(document().GetPageCount(), 0);
}

TEST_F(MainFrameCommandsTest, ReplyAnswersOnlyAPhoneItemWithASender)
{
    const struct {
        const char* name;
        bool fromPhone;
        bool withSender;
        bool answered;
    } rows[] = {
        {"phone item with a sender", true, true, true},
        {"phone item without a sender", true, false, false},
        {"file with a sender", false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a fresh application and phone directory. On the first pass stop() runs
        // before any start().
        stop();
        boxes.clear();
        // The previous row's phone and item must go before connectPhone adds the same phone again.
        QDir(phones.phones()).removeRecursively();
        const QByteArray message = receivedMessage(row.withSender);
        connectPhone(message);
        // In the file case the phone is connected and holds the same message, so only the way the
        // message was opened differs.
        const QStringList arguments = row.fromPhone
            ? QStringList{QStringLiteral("/r"), kItemId, kPhone, kInbox}
            : QStringList{QStringLiteral("/r"), writeFile(QStringLiteral("in.mms"), message)};
        start(arguments);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        EXPECT_EQ(document().GetSubject(), mmstest::sampleHeader().GetSubject()) << "the message opened";
        // The sender is left only when there was one and no reply was made: the rows give false,
        // false and true. The second is false because the message never had a sender.
        EXPECT_EQ(document().HasSender(), row.withSender && !row.answered);
        EXPECT_EQ(document().GetTargetDevice(), row.answered ? kPhone : QString()) << "the reply goes to that phone";
        if (row.answered) {
            EXPECT_EQ(document().GetPhoneItem().folderType, 0) << "a reply is no longer the inbox item";
        }
    }
}

TEST_F(MainFrameCommandsTest, MissingPhoneModelsEndStartUpWithTheEngineMessage)
{
    // Points the models setting at a file that does not exist in the test directory. This must
    // happen before InitInstance, which is where start-up is expected to end.
    qputenv("ZINTRO_PHONE_MODELS", QDir(files.path()).filePath(QStringLiteral("none.txt")).toLocal8Bit());
    AppEnvironment env;
    env.programPath = QStringLiteral(ZINTRO_PROGRAM_DIR "/Zintro");
    env.tempRoot = temp.path();
    env.makeDocumentTemplate = [](CZintroApp& owner) { return std::make_unique<MainDocumentTemplate>(owner); };
    // The application is built by hand instead of through start(), because the failing result of
    // InitInstance is itself what is tested.
    app = std::make_unique<CZintroApp>(std::move(env));
    EXPECT_FALSE(app->InitInstance());
    ASSERT_EQ(boxes.size(), 1);
    // The text is looked up through the application, so rewording the message does not break the
    // test.
    EXPECT_EQ(boxes[0], app->text(61244));
}

} // namespace
