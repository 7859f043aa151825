// SPDX-License-Identifier: GPL-3.0-or-later
// The windows that the main window's editing commands open over it: the page editor, the
// attachment dialog, the layout and message-class dialogs, each driven in place of the user.
#include "composer/dialogs/AttachmentDlg.h"
#include "composer/dialogs/LayoutSelectorDlg.h"
#include "composer/dialogs/MessageClassDlg.h"
#include "composer/controls/PreviewControl.h"
#include "composer/editors/PageEditorDlg.h"
#include "composer/editors/PreviewDlg.h"
#include "composer/views/TimelineView.h"
#include "message/document/MMSController.h"
#include "message/smil/Element.h"
#include "message/smil/EditorCapability.h"
#include "message/smil/SmilBody.h"
#include "message/smil/SmilLayout.h"
#include "tests/composer/views/MainFrameFixture.h"
#include "tests/support/TestPaths.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// These values must equal the data stored with the rows of the class dialog, since classRow finds
// the row by it.
constexpr std::int32_t kVideoRich = 4;
constexpr std::int32_t kText = 0;
// The media file dialog's preview pane.
constexpr int kPreviewPane = 1036;

// An unreadable file gives an empty array, so a comparison with expected content fails instead of
// stopping the test.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fixture that answers windows in two ways. The class, layout and attachment dialogs pass through
// the modal hook, which picks what the fields chosenClass, chosenLayout and exported say and
// records the dialog in shown. The page editor, the preview and the file dialogs run a real modal
// loop, so a zero timer queued before the command acts on them from inside that loop. The fields
// must be set before the command that opens the dialog.
class MainFrameEditingTest : public MainFrameFixture {
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // The small dialogs answer as a user would: the class asked for, the layout offered, the
        // attachments named in `exported`.
        modal = [this](QDialog& dialog) {
            // show() does not block as exec() would, so no event loop runs here and timers queued
            // by a test stay pending until a window that really runs modally. The hook then
            // accepts the dialog and returns its result code.
            dialog.show();
            shown << dialogName(dialog);
            if (auto* classes = dynamic_cast<CMessageClassDlg*>(&dialog))
                selectRow(*classes->list(), classRow(*classes->list(), chosenClass));
            else if (auto* layouts = dynamic_cast<CLayoutSelectorDlg*>(&dialog); layouts && chosenLayout >= 0)
                layouts->list()->setCurrentRow(chosenLayout);
            else if (auto* attachments = dynamic_cast<CAttachmentDlg*>(&dialog))
                for (int row = 0; row < attachments->list()->count(); ++row) {
                    QListWidgetItem* name = attachments->list()->item(row);
                    // Names not listed in exported are deselected, so a preselection by the dialog
                    // cannot add files.
                    name->setSelected(exported.contains(name->text()));
                }
            dialog.accept();
            return dialog.result();
        };
    }

    static QString dialogName(QDialog& dialog)
    {
        if (dynamic_cast<CMessageClassDlg*>(&dialog))
            return QStringLiteral("class");
        if (dynamic_cast<CLayoutSelectorDlg*>(&dialog))
            return QStringLiteral("layout");
        if (dynamic_cast<CAttachmentDlg*>(&dialog))
            return QStringLiteral("attachments");
        // An unexpected dialog is still recorded, so that comparisons of shown fail on it.
        return QStringLiteral("other");
    }
    // Finds the row by the class stored in it, because the row number need not equal the class. -1
    // means that the class is not offered, and selectRow reports that.
    static int classRow(const QListWidget& list, std::int32_t messageClass)
    {
        for (int row = 0; row < list.count(); ++row)
            if (list.item(row)->data(Qt::UserRole).toInt() == messageClass)
                return row;
        return -1;
    }
    static void selectRow(QListWidget& list, int row)
    {
        ASSERT_GE(row, 0) << "the class is offered";
        // The row is made both current and selected, so it does not matter which of the two the
        // dialog reads.
        list.setCurrentRow(row);
        list.item(row)->setSelected(true);
    }

    // A message of text pages in `messageClass`, chosen in its dialog.
    void startWithPages(const QStringList& texts, std::int32_t messageClass = kVideoRich)
    {
        // Builds the message through the document's own calls: class first, then layout, then the
        // texts, one page for each. The hook reads chosenClass while the class dialog is answered,
        // so it is set before ChooseMessageClass. The class passed in stays in chosenClass
        // afterwards.
        start();
        chosenClass = messageClass;
        ASSERT_TRUE(document().ChooseMessageClass());
        ASSERT_TRUE(document().ChooseLayout(false));
        CElement* last = nullptr;
        for (const QString& text : texts) {
            // AddTextItem returns the text element, whose parent is the page just made. That page
            // goes in as the position for the next text, which keeps the pages in the order of the
            // list.
            const CElement* added = document().AddTextItem(nullptr, last, text);
            last = added ? added->GetParent() : nullptr;
        }
        ASSERT_EQ(document().GetPageCount(), texts.size());
        // The pages were added without a command, so the views are told to refresh before the test
        // looks at the window.
        document().NotifyViews(nullptr, UpdateHint::Refresh, nullptr);
        // Forgets the class and layout dialogs of the set-up, so that shown lists only what the
        // test itself opens.
        shown.clear();
        frame()->UpdateCommands();
    }
    CElement* page(int index) const { return document().GetBody()->GetAt(index); }
    static QString pageText(const CElement& page)
    {
        // The text of the page's first element; a page without elements gives an empty string.
        return page.GetChildCount() ? page.GetChildAt(0)->GetText() : QString();
    }
    void selectPageInStrip(CElement* selected)
    {
        // Edit Page needs the selected page and the strip's focus together, and the actions are
        // only brought up to date by the last call.
        document().SetSelection(selected, nullptr);
        document().SetStripFocus(true);
        frame()->UpdateCommands();
    }

    // Runs `run` with `edit` acting on the page editor once it runs modally; the editor is
    // cancelled when `edit` leaves it open.
    void runWithPageEditor(const std::function<void()>& run, const std::function<void(CPageEditorDlg&)>& edit)
    {
        // Stays false when the timer finds no page editor as the active modal window, which makes
        // the check after run() fail.
        bool reached = false;
        // Queued before run(), which blocks until the editor closes. The references captured here
        // remain valid for the same reason.
        QTimer::singleShot(0, frame(), [&] {
            auto* editor = qobject_cast<CPageEditorDlg*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            reached = true;
            edit(*editor);
            // An editor that edit accepted is already hidden and is left alone. One still open is
            // rejected, which both ends the modal loop and plays the part of Cancel.
            if (editor->isVisible())
                editor->reject();
        });
        run();
        EXPECT_TRUE(reached) << "the page editor ran modally";
    }
    static void typeText(CPageEditorDlg& editor, const QString& text)
    {
        // The text command has to come first, as it is what brings up the field. Selecting all
        // then makes the typed text replace the old one instead of adding to it.
        editor.editor().OnCommand(CPageEditorWnd::kText);
        QPlainTextEdit* field = editor.editor().textEditor();
        ASSERT_TRUE(field);
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    // The main window with `dialog` where it stands over it.
    void screenshotWith(QWidget& dialog, const QString& name)
    {
        // grab() renders only the frame, so the dialog is painted in at its distance from the
        // frame's corner: a frame at (100, 100) and a dialog at (250, 180) give (150, 80).
        QImage shot = frame()->grab().toImage();
        QPainter painter(&shot);
        const QPoint offset = dialog.mapToGlobal(QPoint()) - frame()->mapToGlobal(QPoint());
        painter.drawPixmap(offset, dialog.grab());
        // The painter has to let go of the image before it is saved.
        painter.end();
        EXPECT_TRUE(shot.save(testsupport::outputPath(QStringLiteral("composer/") + name)));
    }

    // Answers for the hook, read each time a dialog opens, so a test may change them between two
    // commands.
    std::int32_t chosenClass = kVideoRich;
    int chosenLayout = -1;
    QStringList exported;
    // Names of the answered dialogs in the order they opened.
    QStringList shown;
};

TEST_F(MainFrameEditingTest, EditPageOpensTheEditorOnTheSelectedPageAndOkWritesIt)
{
    startWithPages({QStringLiteral("first"), QStringLiteral("second")});
    selectPageInStrip(page(1));
    EXPECT_TRUE(frame()->action(cmd::kEditPage)->isEnabled());
    // Only the focus is taken away while the page stays selected, which shows that the selection
    // alone does not enable the command.
    document().SetStripFocus(false);
    frame()->UpdateCommands();
    EXPECT_FALSE(frame()->action(cmd::kEditPage)->isEnabled()) << "a page is edited from the strip";
    selectPageInStrip(page(1));
    // Building the pages may have marked the document as modified; cleared here, the flag checked
    // below can only come from the edit.
    document().SetModifiedFlag(false);
    const auto editSelected = [this] { frame()->OnCommand(cmd::kEditPage); };
    runWithPageEditor(editSelected, [&](CPageEditorDlg& editor) {
        // A missing text becomes an empty string and fails the comparison instead of throwing.
        EXPECT_EQ(editor.editor().state().text.value_or(QString()), QStringLiteral("second"))
            << "the editor shows the selected page";
        typeText(editor, QStringLiteral("second, edited"));
        screenshotWith(editor, QStringLiteral("main-window-page-editor.png"));
        editor.accept();
        EXPECT_FALSE(editor.isVisible()) << "OK ends the editor";
    });
    ASSERT_EQ(document().GetPageCount(), 2) << "the page went back to its place";
    EXPECT_EQ(pageText(*page(0)), QStringLiteral("first"));
    EXPECT_EQ(pageText(*page(1)), QStringLiteral("second, edited"));
    // The text lives in the element and in a file named by its Src attribute, and OK has to update
    // both. The name is appended directly to the temporary folder's path.
    const QString file = page(1)->GetChildAt(0)->GetAttribute(ElementAttribute::Src);
    EXPECT_EQ(readFile(app->GetTempFolder() + file), QByteArray("second, edited"));
    EXPECT_TRUE(document().IsModified());
    // The edited page must still be selected, because the second run below opens the editor
    // through the same selection.
    CElement* selected = nullptr;
    document().GetSelection(&selected, nullptr);
    EXPECT_EQ(selected, page(1));

    // The typed text is not accepted, so runWithPageEditor rejects the editor and the page has to
    // keep its earlier text.
    runWithPageEditor(editSelected, [&](CPageEditorDlg& editor) { typeText(editor, QStringLiteral("dropped")); });
    EXPECT_EQ(pageText(*page(1)), QStringLiteral("second, edited")) << "Cancel keeps the page as it was";
    EXPECT_TRUE(shown.isEmpty()) << "class and layout were chosen before: " << shown.join(u' ').toStdString();
}

TEST_F(MainFrameEditingTest, InsertPageInANewMessageAsksForClassAndLayoutFirst)
{
    start();
    chosenClass = 2;
    chosenLayout = 3;
    ASSERT_TRUE(frame()->action(cmd::kInsertPage)->isEnabled());
    const auto addPage = [this] { frame()->OnCommand(cmd::kInsertPage); };
    // The class and layout dialogs are answered by the hook without an event loop, so the timer
    // queued before them fires only once the page editor runs.
    runWithPageEditor(addPage, [&](CPageEditorDlg& editor) {
        EXPECT_FALSE(editor.editor().state().text) << "a new page is empty";
        typeText(editor, QStringLiteral("hello"));
        editor.accept();
    });
    EXPECT_EQ(shown, (QStringList{"class", "layout"}));
    EXPECT_EQ(CEditorCapability::Current().GetContentClass(), 2);
    ASSERT_TRUE(document().GetCurrentLayout());
    // The hook chose row 3 of the layout list, so the rows are expected to be in the order of the
    // template numbers.
    EXPECT_EQ(document().GetCurrentLayout()->GetLayoutTemplate(), 3);
    ASSERT_EQ(document().GetPageCount(), 1);
    EXPECT_EQ(pageText(*page(0)), QStringLiteral("hello"));

    runWithPageEditor(addPage, [&](CPageEditorDlg& editor) { typeText(editor, QStringLiteral("never")); });
    EXPECT_EQ(document().GetPageCount(), 1) << "Cancel adds no page";
}

TEST_F(MainFrameEditingTest, InsertPageAddsThePageAfterTheLastOne)
{
    startWithPages({QStringLiteral("first"), QStringLiteral("second")});
    // The first page is selected on purpose: an insertion behind the selection would put the new
    // page at index 1 and not at 2.
    selectPageInStrip(page(0));
    runWithPageEditor([this] { frame()->OnCommand(cmd::kInsertPage); }, [&](CPageEditorDlg& editor) {
        typeText(editor, QStringLiteral("third"));
        editor.accept();
    });
    ASSERT_EQ(document().GetPageCount(), 3);
    EXPECT_EQ(pageText(*page(0)), QStringLiteral("first"));
    EXPECT_EQ(pageText(*page(2)), QStringLiteral("third")) << "behind the last page, not the selected one";
}

TEST_F(MainFrameEditingTest, InsertPageIsGrayedWithoutRoomForAPage)
{
    CEditorCapability& capability = CEditorCapability::Current();
    // The capability is shared by the whole process, so its page limit is kept here and put back
    // after each case.
    const int maxPages = capability.GetMaxPages();
    // Each case hits one limit only. In the first, two short pages meet a limit of two. In the
    // second, one page holds 30 * 1024 - 600 = 30120 bytes of text, leaving 600 for everything
    // else in the message, and the page limit is not lowered.
    struct Case {
        const char* name;
        int pages;
        int textBytes;
        int maxPages;
    } const cases[] = {
        {"the class's last page is taken", 2, 5, 2},
        {"less than 512 bytes left below the size limit", 1, 30 * 1024 - 600, maxPages},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWithPages(QStringList(c.pages, QString(c.textBytes, u'a')), kText);
        // Set after startWithPages, because choosing the class there may set the limits anew.
        capability.SetMaxPages(c.maxPages);
        frame()->UpdateCommands();
        EXPECT_FALSE(frame()->action(cmd::kInsertPage)->isEnabled());
        // Runs even when the check above fails, since EXPECT does not leave the test, so the next
        // case starts with the old limit.
        capability.SetMaxPages(maxPages);
        stop();
    }
}

TEST_F(MainFrameEditingTest, PageLayoutAndMessageClassChangeTheMessage)
{
    startWithPages({QStringLiteral("first")});
    // Cleared so that the modified flag below can only come from the new layout.
    document().SetModifiedFlag(false);
    chosenLayout = 2;
    frame()->OnCommand(cmd::kChooseLayout);
    EXPECT_EQ(shown, QStringList{"layout"});
    EXPECT_EQ(document().GetCurrentLayout()->GetLayoutTemplate(), 2);
    EXPECT_TRUE(document().IsModified()) << "a new layout is an edit";

    chosenClass = 3;
    frame()->OnCommand(cmd::kMessageClass);
    // shown still holds the layout dialog from the first command; the class dialog is added behind
    // it.
    EXPECT_EQ(shown, (QStringList{"layout", "class"}));
    EXPECT_EQ(CEditorCapability::Current().GetContentClass(), 3);

    // Without the hook nobody accepts the class dialog, and the test counts that as Cancel.
    modal = {};
    frame()->OnCommand(cmd::kMessageClass);
    EXPECT_EQ(CEditorCapability::Current().GetContentClass(), 3) << "Cancel keeps the class";
}

TEST_F(MainFrameEditingTest, EditorPicksMediaInTheComposersFileDialog)
{
    startWithPages({QStringLiteral("first")});
    // A real image file is needed, because the editor loads what the file dialog returns and then
    // has to show it as a picture.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString path = QDir(files.path()).filePath(QStringLiteral("tile.png"));
    ASSERT_TRUE(picture.save(path));
    selectPageInStrip(page(0));
    // The editor's command `command` with the file dialog answered by `path` (Cancel for none);
    // the filter the dialog started on.
    const auto choose = [this](CPageEditorDlg& editor, unsigned command, const QString& chosen) {
        QString filter;
        // A second timer inside the first: runWithPageEditor's timer is already running in the
        // editor's loop, and this one fires in the loop of the file dialog opened over it. filter
        // is filled before OnCommand returns.
        QTimer::singleShot(0, frame(), [&] {
            auto* media = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(media) << "the file dialog runs over the editor";
            const QList<QWidget*> parts = media->findChildren<QWidget*>();
            // The pane is recognized by the controlId property of any widget below the dialog.
            EXPECT_TRUE(std::any_of(parts.begin(), parts.end(),
                                    [](const QWidget* part) { return part->property("controlId").toInt() == kPreviewPane; }))
                << "with its preview pane";
            filter = media->selectedNameFilter();
            if (chosen.isEmpty()) {
                media->reject();
                return;
            }
            media->selectFile(chosen);
            // accept() is a protected slot of QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(media, "accept");
        });
        editor.editor().OnCommand(command);
        return filter;
    };
    runWithPageEditor([this] { document().EditSelectedPage(); }, [&](CPageEditorDlg& editor) {
        EXPECT_EQ(choose(editor, CPageEditorWnd::kVideo, QString()), QStringLiteral("Videos"));
        // Ref is the kind the editor reports while the page has no picture or video, so it must
        // not change on Cancel.
        EXPECT_EQ(editor.editor().state().visualKind, ElementKind::Ref) << "Cancel adds nothing";
        EXPECT_EQ(choose(editor, CPageEditorWnd::kPicture, path), QStringLiteral("Pictures"));
        EXPECT_EQ(editor.editor().state().visualKind, ElementKind::Img) << "the picture is shown";
    });
}

TEST_F(MainFrameEditingTest, SaveAttachmentsWritesTheChosenFiles)
{
    startWithPages({QStringLiteral("first"), QStringLiteral("second")});
    ASSERT_TRUE(frame()->action(cmd::kFileSaveAttachments)->isEnabled());
    const QString second = page(1)->GetChildAt(0)->GetAttribute(ElementAttribute::Src);
    // Only one of the two text files is named, so the exact directory listing below also proves
    // that the other was left out.
    exported = {second};
    QTemporaryDir target;
    // The folder dialog runs modally once the attachment dialog has ended.
    QTimer::singleShot(0, frame(), [&] {
        auto* folders = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(folders) << "the folder dialog follows the attachment dialog";
        folders->setDirectory(target.path());
        // Called by name, as accept() is protected in QFileDialog.
        QMetaObject::invokeMethod(folders, "accept");
    });
    frame()->OnCommand(cmd::kFileSaveAttachments);

    EXPECT_EQ(shown, QStringList{"attachments"});
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList{second}) << "only the chosen name";
    EXPECT_EQ(readFile(QDir(target.path()).filePath(second)), QByteArray("second"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(MainFrameEditingTest, PreviewPlaysTheBuiltMessageOverTheWindow)
{
    start();
    EXPECT_FALSE(frame()->action(cmd::kMessagePreview)->isEnabled()) << "nothing to play";
    // The first application has to end before startWithPages starts another.
    stop();
    startWithPages({QStringLiteral("first"), QStringLiteral("second")});
    ASSERT_TRUE(frame()->action(cmd::kMessagePreview)->isEnabled());
    bool reached = false;
    // The preview blocks the command in its own loop, so the checks run from this timer, and
    // reject() at its end lets the command return.
    QTimer::singleShot(0, frame(), [&] {
        auto* preview = dynamic_cast<CPreviewDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(preview) << "the preview runs modally";
        reached = true;
        ASSERT_TRUE(preview->previewControl());
        EXPECT_TRUE(preview->previewControl()->isOpen()) << "the built message is open";
        screenshotWith(*preview, QStringLiteral("main-window-preview.png"));
        preview->reject();
    });
    frame()->OnCommand(cmd::kMessagePreview);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(MainFrameEditingTest, DocumentReachesTheDeleteCommandAndTheRecipientButton)
{
    startWithPages({QStringLiteral("first")});
    QAction* remove = frame()->action(cmd::kEditRemove);
    // UpdateCommands is deliberately not called between these steps: a change of selection has to
    // reach the action from the document by itself.
    document().SetSelection(page(0), nullptr);
    EXPECT_TRUE(remove->isEnabled()) << "a selection enables Remove";
    document().SetSelection(nullptr, nullptr);
    EXPECT_FALSE(remove->isEnabled()) << "no selection grays it";

    frame()->activateWindow();
    // A widget has the keyboard focus only while its window is active, so the test waits for
    // activation before it asks for the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
    document().FocusAddressView(true);
    EXPECT_TRUE(documentTemplate->view()->recipientControl()->editBox(0)->hasFocus())
        << "the To button was pressed";
}

} // namespace
