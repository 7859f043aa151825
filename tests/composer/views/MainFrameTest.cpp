// SPDX-License-Identifier: GPL-3.0-or-later
// The composer's start-up up to the main window, in this process: the window, its bars, title,
// status pane, commands, drops and placement, and screenshots for a reviewer.
#include "composer/controls/BmpButton.h"
#include "composer/views/PageWnd.h"
#include "composer/views/TimelineControl.h"
#include "composer/views/TimelineView.h"
#include "message/document/MMSController.h"
#include "tests/composer/views/StripTestHost.h"
#include "tests/composer/views/MainFrameFixture.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Starts the composer through the fixture and checks the main window from outside: what it shows,
// which commands are enabled, and what a drop, a command-line file, a recent file or a close does
// to the document and the profile. Each test calls start() itself, because the arguments and the
// reading direction must be known before start-up. Files are checked through the document's path
// name, and unexpected trouble through the list of message boxes the fixture collects.
const QString kSettings = QStringLiteral("Settings\\");

class MainFrameTest : public MainFrameFixture {
protected:
    // Plays a drag of local files over the middle of the window in Qt's order: enter, move, then
    // drop. The drop is sent only if the move was accepted, as a real drag would do, so a refused
    // drag leaves the document alone. sendEvent returns after the handler has run, so the mime
    // data on the stack lives long enough.
    void drop(const QStringList& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        const QPoint point(frame()->width() / 2, frame()->height() / 2);
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame(), &enter);
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame(), &move);
        dropAccepted = move.isAccepted();
        if (dropAccepted) {
            QDropEvent dropped(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(frame(), &dropped);
        }
        // Lets work that the drop handler posted for later finish before the test looks at the
        // document.
        QCoreApplication::processEvents();
    }

    bool dropAccepted = false;
};

TEST_F(MainFrameTest, StartShowsTheWindowWithItsBarsTitleAndStatusPane)
{
    start();
    CMainFrame& main = *frame();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(app->mainWindow(), &main);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Message - Zintro"));
    EXPECT_EQ(main.sizePane()->text(), QStringLiteral("---"));
    EXPECT_EQ(main.geometry().size(), QSize(640, 550)) << "the default placement";
    EXPECT_TRUE(boxes.isEmpty());

    const QStringList menus = [&] {
        QStringList titles;
        for (const QAction* popup : main.menuBar()->actions())
            titles << popup->text();
        return titles;
    }();
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&View", "&Message", "&Tools", "&Help"}));

    for (unsigned id : {cmd::kFileNew, cmd::kFileOpen, cmd::kMessageSend, cmd::kMessagePreview}) {
        SCOPED_TRACE(id);
        // Fatal, since the next line follows the pointer.
        ASSERT_NE(main.toolBar().button(id), nullptr);
        EXPECT_TRUE(main.toolBar().button(id)->isVisible());
    }
    EXPECT_TRUE(main.toolBar().button(cmd::kFileNew)->isButtonEnabled());
    EXPECT_TRUE(main.toolBar().button(cmd::kFileOpen)->isButtonEnabled());
    EXPECT_FALSE(main.toolBar().button(cmd::kFileSave)->isButtonEnabled()) << "nothing to save yet";
    EXPECT_FALSE(main.toolBar().button(cmd::kMessageSend)->isButtonEnabled());
    EXPECT_EQ(main.toolBar().button(cmd::kFileOpen)->toolTip(), QStringLiteral("Open"));
    EXPECT_GT(main.toolBar().height(), 30);
    EXPECT_TRUE(main.action(cmd::kInsertPage)->isEnabled()) << "a new message has room for a page";
    EXPECT_EQ(main.action(cmd::kFileNew)->shortcuts().value(0), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(main.action(cmd::kEditRemove)->shortcuts().value(0), QKeySequence(QStringLiteral("Shift+Del")));
    // A QAction with a shortcut would take the key before the focus widget sees it, so these
    // commands must have no action at all, not merely a disabled one.
    for (unsigned unhandled : {cmd::kEditUndo, cmd::kNextPane, cmd::kPrevPane})
        EXPECT_EQ(main.action(unhandled), nullptr) << unhandled << " keys must reach the focus window";
    screenshot(QStringLiteral("main-window-ltr.png"));
}

TEST_F(MainFrameTest, RightToLeftMirrorsTheWindow)
{
    start({}, true);
    CMainFrame& main = *frame();
    EXPECT_EQ(main.layoutDirection(), Qt::RightToLeft);
    const QRect newButton = main.toolBar().button(cmd::kFileNew)->geometry();
    EXPECT_GT(newButton.x(), main.toolBar().width() / 2) << "the first button sits at the right";
    screenshot(QStringLiteral("main-window-rtl.png"));
}

TEST_F(MainFrameTest, DropOpensTheFirstMessageFileWithTheExactExtension)
{
    start();
    // The content is only "x", but that does not matter: the name alone has to refuse the drag
    // before anything is read.
    const QString upper = writeFile(QStringLiteral("A.MMS"));
    drop({upper});
    EXPECT_FALSE(dropAccepted) << "the extension is compared case-sensitively";

    const QString first = QDir(files.path()).filePath(QStringLiteral("first.mms"));
    // Saved by the document itself so that the file is a message that can be opened; the copy
    // gives a second, equally good candidate.
    ASSERT_TRUE(document().OnSaveDocument(first));
    const QString second = QDir(files.path()).filePath(QStringLiteral("second.mms"));
    ASSERT_TRUE(QFile::copy(first, second));
    // Saving gave the document the path of the first file. A new message clears it, so finding
    // that path again after the drop proves that the file was opened.
    frame()->OnCommand(cmd::kFileNew);
    ASSERT_TRUE(document().GetPathName().isEmpty());
    drop({writeFile(QStringLiteral("note.txt")), first, second});
    EXPECT_TRUE(dropAccepted);
    EXPECT_EQ(document().GetPathName(), first) << "the first message file opens";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();

    // The extension is right, so the drag is accepted and the failure comes only from reading the
    // content. The list of boxes was empty until here, hence exactly one.
    drop({writeFile(QStringLiteral("broken.mms"), "not a message")});
    ASSERT_EQ(boxes.size(), 1) << "the document reports the broken file";
    EXPECT_TRUE(document().GetPathName().isEmpty()) << "a failed open leaves a new message";
}

TEST_F(MainFrameTest, AMessageFileDroppedOnTheStoryboardOpensThroughTheWindow)
{
    start();
    const QString saved = QDir(files.path()).filePath(QStringLiteral("Saved.MMS"));
    ASSERT_TRUE(document().OnSaveDocument(saved));
    frame()->OnCommand(cmd::kFileNew);
    CTimelineControl* timeline = documentTemplate->view()->timeline();
    ASSERT_NE(timeline, nullptr) << "the main view holds the storyboard";
    ASSERT_TRUE(timeline->isVisible());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(saved)});
    // The drop goes to the strip and not to the window. The window itself refuses an upper-case
    // extension, so an accepted ".MMS" shows that the storyboard applies its own, looser
    // comparison.
    EXPECT_EQ(dropInto(*timeline->strip(), data, QPoint(20, 40), Qt::CopyAction), Qt::CopyAction)
        << "the storyboard takes the extension in any case";
    QCoreApplication::processEvents();
    EXPECT_EQ(document().GetPathName(), saved);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(MainFrameTest, CommandLineOpensAFileAndRecentFilesRemember)
{
    // The space in the name checks that one argument stays one path.
    const QString path = writeFile(QStringLiteral("my note.txt"));
    start({path});
    EXPECT_EQ(document().GetPathName(), path);
    EXPECT_TRUE(frame()->windowTitle().startsWith(QStringLiteral("my")));
    ASSERT_EQ(frame()->recentFiles().files().size(), 1);
    EXPECT_EQ(frame()->recentFiles().files()[0], path);

    // Empties the path first, so that the recent-file command has something to prove.
    frame()->OnCommand(cmd::kFileNew);
    EXPECT_TRUE(document().GetPathName().isEmpty());
    EXPECT_EQ(frame()->windowTitle(), QStringLiteral("Message - Zintro"));
    frame()->OnCommand(cmd::kRecentFile1);
    EXPECT_EQ(document().GetPathName(), path) << "the recent file opens again";
}

TEST_F(MainFrameTest, CloseStoresThePlacementEvenWhenTheUserCancels)
{
    start();
    frame()->setGeometry(40, 30, 700, 600);
    // Without unsaved changes there would be no reason to ask, and Cancel could not be tested.
    document().SetModifiedFlag(true);
    answer = mb::Cancel;
    EXPECT_FALSE(frame()->close()) << "Cancel keeps the window";
    const AppProfile& profile = *app->profile();
    // The window is still open here, so the placement must have been stored before or despite the
    // cancelled question. The default of -1 tells a missing value from a stored one, which matters
    // most for the 0 expected in "Zoomed".
    EXPECT_EQ(profile.getInt(kSettings, QStringLiteral("WndLeft"), -1), 40);
    EXPECT_EQ(profile.getInt(kSettings, QStringLiteral("WndCX"), -1), 700);
    EXPECT_EQ(profile.getInt(kSettings, QStringLiteral("Zoomed"), -1), 0);
    answer = mb::No;
    EXPECT_TRUE(frame()->close());
}

TEST_F(MainFrameTest, SizePaneFollowsTheDocument)
{
    start();
    frame()->showMessageSize(1587);
    // 1587 / 1024 is 1.5498, shown with one decimal; the 12 below stays in plain bytes.
    EXPECT_EQ(frame()->sizePane()->text(), QStringLiteral("1.5 KB"));
    frame()->showMessageSize(12);
    EXPECT_EQ(frame()->sizePane()->text(), QStringLiteral("12 bytes"));
}

} // namespace
