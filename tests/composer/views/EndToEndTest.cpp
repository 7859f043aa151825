// SPDX-License-Identifier: GPL-3.0-or-later
// The composer driven as a user works it: a new message typed, media dropped on the storyboard,
// pages added, moved and pasted, saved as .mms and .smil, reopened, sent to a phone and answered.
// The results are checked in the files written, not only in the model.
#include "composer/views/AddPageWnd.h"
#include "composer/views/PageWnd.h"
#include "composer/views/TimelineControl.h"
#include "composer/views/TimelineView.h"
#include "message/document/MMSController.h"
#include "message/mms/MMSCodec2.h"
#include "message/mms/MMSHeader.h"
#include "message/smil/Element.h"
#include "message/smil/SmilBody.h"
#include "platform/suite/SearchEngineControl.h"
#include "tests/composer/views/MainFrameFixture.h"
#include "tests/composer/views/StripTestHost.h"
#include "tests/message/mms/SampleMessage.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Drives the main window through its own widgets and commands and then reads the written files
// back with a codec of its own. The helpers deliver drops, clicks and commands and call settle
// afterwards, because the strips are rebuilt by events that are still pending. File dialogs are
// answered by a function set in the view, other dialogs by a hook and a timer that accept them. A
// test therefore calls startConfirmingDialogs before anything else touches the window.
class EndToEndTest : public MainFrameFixture {
protected:
    CTimelineView& view() const { return *documentTemplate->view(); }
    // The storyboard and the strips of the single pages have the same class; the storyboard is the
    // outer one, and the page strips are its children.
    CPageWnd& storyboard() const { return *view().timeline()->strip(); }
    CElement* page(int index) const { return document().GetBody()->GetAt(index); }
    // The page strips inside the storyboard, in page order.
    QList<CPageWnd*> pageStrips() const
    {
        // Only direct children are pages of the storyboard. Qt lists children by creation and
        // stacking, not by place, so they are sorted from left to right.
        QList<CPageWnd*> strips = storyboard().findChildren<CPageWnd*>(Qt::FindDirectChildrenOnly);
        std::sort(strips.begin(), strips.end(), [](CPageWnd* a, CPageWnd* b) { return a->x() < b->x(); });
        return strips;
    }
    void settle()
    {
        // Handling an event can post further ones, so one round may not be enough.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            // The strips of an earlier build go with deleteLater, which processEvents leaves.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QString picture(const QString& name)
    {
        // The later checks look for this size of 64 x 48. JPEG does not keep colours exactly, so
        // the size is the mark that can be compared.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_TRUE(image.save(&buffer, "JPG"));
        return writeFile(name, bytes);
    }
    void dropFile(QWidget& target, const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        EXPECT_NE(dropInto(target, data, target.rect().center(), Qt::CopyAction), Qt::IgnoreAction)
            << "the drop of " << path.toStdString() << " was refused";
        settle();
    }
    void dropText(QWidget& target, const QString& text)
    {
        QMimeData data;
        data.setText(text);
        EXPECT_NE(dropInto(target, data, target.rect().center(), Qt::CopyAction), Qt::IgnoreAction)
            << "the text drop was refused";
        settle();
    }
    void saveAs(const QString& path)
    {
        // The function stays in the view after this helper has returned, so it holds its own copy
        // of the path.
        view().runFileDialog = [path](CKFileDialog&) -> std::optional<QString> { return path; };
        frame()->OnCommand(cmd::kFileSaveAs);
        settle();
    }
    void open(const QString& path)
    {
        view().runFileDialog = [path](CKFileDialog&) -> std::optional<QString> { return path; };
        frame()->OnCommand(cmd::kFileOpen);
        settle();
    }
    // Starts the composer with every dialog confirmed as a user would, also those that open
    // with exec() of their own (the options sheet before a picture's first conversion).
    void startConfirmingDialogs()
    {
        // Dialogs that come through the fixture's hook are accepted without being shown, and their
        // titles are kept for the failure messages.
        modal = [this](QDialog& dialog) {
            dialogs << dialog.windowTitle();
            return int(QDialog::Accepted);
        };
        // A dialog's own exec() blocks the test, but its event loop still runs timers. The timeout
        // finds the active modal dialog and accepts it from inside that loop.
        QObject::connect(&okButton, &QTimer::timeout, [this] {
            if (auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialogs << shown->windowTitle();
                shown->accept();
            }
        });
        // The timer repeats every 20 ms for the rest of the test, so dialogs that open one after
        // another are all confirmed.
        okButton.start(20);
        start();
        activate();
    }
    // Offscreen nobody hands the activation back after a dialog closed.
    void activate()
    {
        frame()->activateWindow();
        // Typing and the strip's focus depend on an active window, so a window that does not
        // become active ends the helper with a failure.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
        settle();
    }
    // The picture and the text dropped on a new message's storyboard: one page.
    void composeOnePage()
    {
        // The drop on the empty storyboard makes the page. The text then goes to the strip of that
        // page, so the page count is asserted before the first strip is taken.
        dropFile(storyboard(), picture(QStringLiteral("red.jpg")));
        ASSERT_EQ(document().GetPageCount(), 1) << boxes.join(u'\n').toStdString() << dialogs.join(u',').toStdString();
        // settle inside dropFile has already run, so pageStrips sees the rebuilt strips and none
        // of those waiting for deletion.
        dropText(*pageStrips().front(), QStringLiteral("Hello there"));
        activate();
    }
    QStringList dialogs;
    QTimer okButton;

    void addPage()
    {
        auto* tile = storyboard().findChild<CAddPageWnd*>();
        ASSERT_NE(tile, nullptr);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        settle();
    }
    // The kinds of a container's children in order, as text that two pages can be compared by. A
    // null container gives an empty list.
    static QStringList kindsOf(const CElement* container)
    {
        QStringList kinds;
        for (int i = 0; container && i < container->GetChildCount(); ++i)
            kinds << QString::number(int(container->GetChildAt(i)->GetKind()));
        return kinds;
    }
};

TEST_F(EndToEndTest, ComposedMessageSurvivesSaveAsMmsAndOpen)
{
    startConfirmingDialogs();
    screenshot(QStringLiteral("e2e-01-new.png"));
    QTest::keyClicks(view().recipientControl()->editBox(0), QStringLiteral("+4930123456"));
    QTest::keyClicks(view().subjectField(), QStringLiteral("Trip"));

    ASSERT_EQ(document().GetPageCount(), 0) << "a new message starts without pages";
    composeOnePage();
    // The pasted page and both reopened pages are held against this list, so a change of order
    // fails as well as a lost item.
    const QStringList pageKinds{QStringLiteral("8"), QStringLiteral("5")}; // text dropped before the picture
    EXPECT_EQ(kindsOf(page(0)), pageKinds);
    screenshot(QStringLiteral("e2e-02-dropped.png"));

    // A click on the page's head selects it; Copy and Paste put a copy behind it.
    CPageWnd* first = pageStrips().front();
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(first->width() / 2, 8));
    settle();
    CElement* selectedPage = nullptr;
    CElement* selectedItem = nullptr;
    document().GetSelection(&selectedPage, &selectedItem);
    EXPECT_EQ(selectedPage, page(0)) << "the click did not select the page";
    EXPECT_TRUE(document().HasStripFocus());
    // The actions are brought up to date by hand, so the check sees the state after the click.
    frame()->UpdateCommands();
    EXPECT_TRUE(frame()->action(cmd::kEditCopy)->isEnabled());
    frame()->OnCommand(cmd::kEditCopy);
    frame()->OnCommand(cmd::kEditPaste);
    settle();
    ASSERT_EQ(document().GetPageCount(), 2) << "Paste added no page";
    EXPECT_EQ(kindsOf(page(1)), pageKinds);
    screenshot(QStringLiteral("e2e-03-two-pages.png"));

    const QString mms = QDir(files.path()).filePath(QStringLiteral("trip.mms"));
    saveAs(mms);
    EXPECT_EQ(document().GetPathName(), mms) << boxes.join(u'\n').toStdString();
    EXPECT_FALSE(document().IsModified());

    CMMSCodec2 codec;
    QFile file(mms);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is decoded apart from the document, so an error the document would hide on reading
    // its own output still shows.
    ASSERT_EQ(codec.ReadData(file.readAll()), CodecResult::Success);
    EXPECT_EQ(codec.GetHeader().GetSubject(), QStringLiteral("Trip"));
    int index = 0;
    // GetNextTo moves `index` forward, which is why it goes back to 0 before the parts are walked.
    // Only the start of the address is compared, since an address may have a suffix such as the
    // /TYPE=PLMN used further down.
    EXPECT_TRUE(codec.GetHeader().GetNextTo(index).value_or(QString()).startsWith(QStringLiteral("+4930123456")));
    QStringList names;
    index = 0;
    QByteArray jpegPart;
    while (const CMultipartFile* part = codec.GetContainer().GetNext(index)) {
        names << QString::fromLatin1(part->GetContentTypeHeader());
        // The comparison minds the case: the dropped file was red.jpg, and the part is named
        // red.JPG.
        if (part->GetContentTypeHeader().contains("red.JPG"))
            jpegPart = part->GetData();
    }
    SCOPED_TRACE(names.join(u',').toStdString());
    // Two pages with copies of their own would make 1 + 2 + 2 = 5 parts; sharing leaves 1 + 1 + 1
    // = 3.
    EXPECT_EQ(names.size(), 3) << "the presentation, and the picture and text both pages share";
    // Missing or broken data gives a null image of size 0 x 0, so this also fails if no part was
    // found.
    EXPECT_EQ(QImage::fromData(jpegPart).size(), QSize(64, 48)) << "the picture part is not the picture";

    // A new message comes between saving and opening, so what is checked next was read from the
    // file and not left over.
    frame()->OnCommand(cmd::kFileNew);
    settle();
    open(mms);
    EXPECT_EQ(document().GetPageCount(), 2);
    EXPECT_EQ(kindsOf(page(0)), pageKinds);
    EXPECT_EQ(kindsOf(page(1)), pageKinds);
    EXPECT_EQ(view().subjectField()->text(), QStringLiteral("Trip"));
    EXPECT_TRUE(view().GetMessageFields().to.join(u';').startsWith(QStringLiteral("+4930123456")));
    screenshot(QStringLiteral("e2e-04-reopened.png"));
}

} // namespace

namespace {

// The parts of an .mms file, by content location, and its header.
struct ReadMessage {
    CMMSHeader header;
    // The key is the whole content type header of a part, so callers search the keys for a piece
    // of the name. Parts with equal headers would share one entry, the last one read.
    QMap<QString, QByteArray> parts;
};

// Gives no value if the file cannot be opened or decoded. Header and parts are copied out, because
// the codec ends with this function.
std::optional<ReadMessage> readMessage(const QString& path)
{
    QFile file(path);
    CMMSCodec2 codec;
    if (!file.open(QIODevice::ReadOnly) || codec.ReadData(file.readAll()) != CodecResult::Success)
        return std::nullopt;
    ReadMessage read{codec.GetHeader(), {}};
    int index = 0;
    while (const CMultipartFile* part = codec.GetContainer().GetNext(index))
        read.parts.insert(QString::fromLatin1(part->GetContentTypeHeader()), part->GetData());
    return read;
}

TEST_F(EndToEndTest, SmilBesideOtherFilesThenSentToAPhoneAndAnswered)
{
    // The send further down goes to this phone, and its folder is then read under the same id.
    ASSERT_TRUE(phones.addPhone(QStringLiteral("phone-1"), "KX210"));
    startConfirmingDialogs();
    composeOnePage();
    QTest::keyClicks(view().recipientControl()->editBox(0), QStringLiteral("anna@example.org"));
    QTest::keyClicks(view().subjectField(), QStringLiteral("Smil trip"));

    // The file lies in the folder before the save, so a save that cleared or overwrote its
    // surroundings would be noticed.
    const QString notes = writeFile(QStringLiteral("notes.txt"), "keep me");
    const QString smil = QDir(files.path()).filePath(QStringLiteral("trip.smil"));
    saveAs(smil);
    ASSERT_EQ(document().GetPathName(), smil) << boxes.join(u'\n').toStdString();
    QFile kept(notes);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me")) << "a file beside the presentation was changed";
    QFile presentation(smil);
    ASSERT_TRUE(presentation.open(QIODevice::ReadOnly));
    const QByteArray smilText = presentation.readAll();
    EXPECT_TRUE(smilText.contains("red")) << smilText.constData();

    frame()->OnCommand(cmd::kFileNew);
    settle();
    open(smil);
    // The typing below needs the window active again after the open.
    activate();
    ASSERT_EQ(document().GetPageCount(), 1) << boxes.join(u'\n').toStdString();
    EXPECT_EQ(kindsOf(page(0)), (QStringList{QStringLiteral("8"), QStringLiteral("5")}));
    screenshot(QStringLiteral("e2e-05-smil-reopened.png"));

    // Send: recipients and subject typed again into the reopened presentation, which keeps none.
    EXPECT_TRUE(view().GetMessageFields().to.isEmpty()) << "the recipients of the message before stayed";
    QTest::keyClicks(view().recipientControl()->editBox(0), QStringLiteral("anna@example.org"));
    QTest::keyClicks(view().subjectField(), QStringLiteral("Smil trip"));
    frame()->UpdateCommands();
    ASSERT_TRUE(frame()->action(cmd::kMessageSend)->isEnabled());
    frame()->OnCommand(cmd::kMessageSend);
    settle();
    // The sent message is looked for in the phone's own folder on disk, not in the state of the
    // composer.
    const QDir outbox(phones.phones() + QStringLiteral("/phone-1/2-0"));
    const QStringList sent = outbox.entryList(QDir::Files);
    // Asserted before the first entry is taken from the list, which would be invalid on an empty
    // one.
    ASSERT_EQ(sent.size(), 1) << "nothing reached the phone: " << boxes.join(u'\n').toStdString();
    const auto item = readMessage(outbox.filePath(sent.front()));
    ASSERT_TRUE(item);
    int index = 0;
    EXPECT_EQ(item->header.GetNextTo(index).value_or(QString()), QStringLiteral("anna@example.org"));
    QByteArray picturePart;
    for (auto part = item->parts.cbegin(); part != item->parts.cend(); ++part)
        if (part.key().contains(QStringLiteral("red")))
            picturePart = part.value();
    EXPECT_EQ(QImage::fromData(picturePart).size(), QSize(64, 48)) << "the sent picture is not the picture";
    EXPECT_EQ(item->header.GetSubject(), QStringLiteral("Smil trip"));
    // One page with a picture and a text makes three parts together with the presentation.
    EXPECT_EQ(item->parts.size(), 3) << QStringList(item->parts.keys()).join(u',').toStdString();

    // The sent item comes back as a received one, with a sender, and is answered.
    CMMSHeader received = item->header;
    // The sent header has recipient and subject but no sender of this kind; setting one makes it
    // serve as a received message that can be answered.
    received.SetFrom(QStringLiteral("+4930555/TYPE=PLMN"));
    CMultipartContainer parts;
    // Only the header is carried over; the parts of the received message are the sample ones.
    mmstest::addSampleParts(parts);
    const QString in = QDir(files.path()).filePath(QStringLiteral("in.mms"));
    ASSERT_EQ(CMMSCodec2().WriteFile(in, received, parts), CodecResult::Success);
    // Opens the path directly, without the file dialog that the open helper answers.
    frame()->OpenDroppedFile(in);
    settle();
    ASSERT_EQ(document().GetPathName(), in) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(view().isHeaderMode());
    screenshot(QStringLiteral("e2e-06-received.png"));
    frame()->OnCommand(cmd::kMessageReply);
    settle();
    EXPECT_FALSE(view().isHeaderMode()) << "a reply is composed";
    // The sender was stored as +4930555/TYPE=PLMN, and the reply must show the bare number.
    EXPECT_EQ(view().GetMessageFields().to.join(u';'), QStringLiteral("+4930555")) << "the reply goes to the sender";
    // A reply may put something in front of the subject, so the old subject only has to be
    // contained in the new one.
    EXPECT_TRUE(view().GetSubject().contains(QStringLiteral("Smil trip"))) << view().GetSubject().toStdString();
    screenshot(QStringLiteral("e2e-07-reply.png"));
}

} // namespace

namespace {

// The presentation part of an .mms file.
QByteArray presentationOf(const QString& path)
{
    const auto read = readMessage(path);
    // An unreadable file and a file without a presentation both give an empty array, so callers
    // check for that before they compare.
    if (!read)
        return {};
    for (auto part = read->parts.cbegin(); part != read->parts.cend(); ++part)
        if (part.key().contains(QStringLiteral("smil")))
            return part.value();
    return {};
}

TEST_F(EndToEndTest, ResizedBarTheEditorsPageRecentFileAndDrop)
{
    startConfirmingDialogs();
    composeOnePage();
    const QString mms = QDir(files.path()).filePath(QStringLiteral("bars.mms"));
    saveAs(mms);
    ASSERT_EQ(document().GetPathName(), mms) << boxes.join(u'\n').toStdString();
    const QByteArray before = presentationOf(mms);
    // With an empty first reading the comparison after the resize would pass without proving
    // anything.
    ASSERT_FALSE(before.isEmpty());

    // The text's bar made shorter by its right edge.
    CPageWnd* strip = pageStrips().front();
    const QRect bar = strip->barRect(0);
    ASSERT_TRUE(bar.isValid());
    // right() is the last column inside the bar, so the press lands on the edge and not beside it.
    const QPoint edge(bar.right(), bar.center().y());
    QTest::mousePress(strip, Qt::LeftButton, {}, edge);
    // A move in the middle of a drag changes no button but has the left one held, hence NoButton
    // followed by LeftButton. The event is built by hand to carry both.
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + QPoint(-40, 0)), strip->mapToGlobal(QPointF(edge + QPoint(-40, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &move);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, edge + QPoint(-40, 0));
    settle();
    EXPECT_TRUE(document().IsModified()) << "the resize left the message unchanged";
    screenshot(QStringLiteral("e2e-08-resized.png"));
    // The message has a path since saveAs, so Save writes to the same file, which is read again
    // below.
    frame()->OnCommand(cmd::kFileSave);
    settle();
    const QByteArray after = presentationOf(mms);
    EXPECT_NE(after, before) << "the shorter bar did not reach the file: " << after.constData();

    // A page from the page editor, confirmed as it opens.
    auto* tile = storyboard().findChild<CAddPageWnd*>();
    ASSERT_NE(tile, nullptr);
    // The click opens the page editor, which the hooks set at the start confirm, so the page
    // arrives without further input.
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    settle();
    activate();
    EXPECT_EQ(document().GetPageCount(), 2) << "the add-page tile added no page: " << dialogs.join(u',').toStdString();
    screenshot(QStringLiteral("e2e-09-editor-page.png"));
    answer = mb::No; // a question about the unsaved page is answered No: nothing is saved
    frame()->OnCommand(cmd::kFileNew);
    settle();
    EXPECT_EQ(presentationOf(mms), after) << "File New saved what was refused";

    // The file just saved heads the recent list. It must come back with one page, since the second
    // was refused above.
    frame()->OnCommand(cmd::kRecentFile1);
    settle();
    ASSERT_EQ(document().GetPathName(), mms) << "the recent file did not open";
    EXPECT_EQ(document().GetPageCount(), 1);

    // Starting a new message drops the path, so finding it again after the drop proves that the
    // file was opened anew.
    frame()->OnCommand(cmd::kFileNew);
    settle();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(mms)});
    const QPoint centre(frame()->width() / 2, frame()->height() / 3);
    // The drag goes to the main window itself and not to the storyboard, where a dropped file
    // would become media of a page.
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame(), &enter);
    QDragMoveEvent over(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame(), &over);
    // A drop follows only an accepted move, so the test stops here if the window refuses.
    ASSERT_TRUE(over.isAccepted()) << "the window refused a message file";
    QDropEvent dropped(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame(), &dropped);
    settle();
    EXPECT_EQ(document().GetPathName(), mms) << "the dropped file did not open";
    EXPECT_EQ(document().GetPageCount(), 1);
}

} // namespace
