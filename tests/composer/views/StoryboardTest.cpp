// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline control and its strips over a real message document: building, the mouse
// editing of bars, dragging pages, drops of files and messages, and screenshots.
#include "composer/views/AddPageWnd.h"
#include "composer/views/PageWnd.h"
#include "composer/views/TimelineControl.h"
#include "composer/views/TimelineScale.h"
#include "message/document/MMSController.h"
#include "message/smil/EditorCapability.h"
#include "message/smil/ElementClipboardBlock.h"
#include "message/smil/SmilBody.h"
#include "tests/composer/views/StripTestHost.h"
#include "tests/message/document/EditingFixture.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QUrl>

#include <gtest/gtest.h>

using namespace doctest;

namespace {

// Drives the timeline control with synthetic mouse, key and drop events and checks the result in
// the message document and in the strips' geometry. The fixture puts the control in a window of
// its own, over a real document and a StripTestHost that stands in for the main window and records
// what the strips ask of it. Strips show the document as of their last Rebuild(), so a test that
// changes the document directly calls rebuild() before it measures bars again. The top-level strip
// has a bar for each page, and each page strip a bar for each item.
TimeValue timeOf(const CElement& element, TimeAttribute id)
{
    TimeValue value;
    element.GetTime(id, value);
    return value;
}

// Sends one left-button event and then runs pending events, so that posted work and repaints
// caused by it are done before the next step. As in Qt's own events, the button no longer counts
// as held in the release that lets it go.
void mouse(QWidget& widget, QEvent::Type type, QPoint point)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, widget.mapToGlobal(point), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
    QCoreApplication::processEvents();
}

// Presses at `from`, moves by `dx` in small steps as a hand does, and releases.
void dragBy(QWidget& widget, QPoint from, int dx)
{
    mouse(widget, QEvent::MouseButtonPress, from);
    const int step = dx < 0 ? -4 : 4;
    QPoint at = from;
    // The last step is cut to end exactly at `dx`. A drag by 10 moves to 4, 8 and 10, and one by
    // -6 to -4 and -6. With a `dx` of 0 there is no move, only a press and a release at `from`.
    for (int moved = 0; std::abs(moved) < std::abs(dx); moved += step) {
        at.rx() = from.x() + (std::abs(moved + step) > std::abs(dx) ? dx : moved + step);
        mouse(widget, QEvent::MouseMove, at);
    }
    mouse(widget, QEvent::MouseButtonRelease, at);
}

class StoryboardTest : public EditingFixture {
protected:
    // The base fixture must come first because the host refers to its document. The control is
    // created before the window is shown and so becomes visible with it.
    void SetUp() override
    {
        EditingFixture::SetUp();
        m_host = std::make_unique<StripTestHost>(*m_document, tempFolder(), 1);
        m_window.resize(900, 380);
        m_control = new CTimelineControl(&m_window, *m_host);
        m_control->setGeometry(m_window.rect());
        // Looks up m_control at each call, so it still reaches the right object after a test has
        // replaced the control.
        m_host->viewsUpdate = [this] { m_control->Rebuild(); };
        m_window.show();
    }
    // Takes things down in the reverse order of their references: the control refers to the host,
    // and the host to the document. Deletions the control left for later are carried out in
    // between, while both still exist.
    void TearDown() override
    {
        delete m_control;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_host.reset();
        EditingFixture::TearDown();
    }

    // Three pages, each a picture with a text under it.
    void makeThreePages()
    {
        CElement* page = nullptr;
        for (int i = 1; i <= 3; ++i) {
            const QString name = QStringLiteral("picture%1.jpg").arg(i);
            const QString source = writeInput(name, jpegBytes(160, 120));
            // `page` is null for the first picture and afterwards the page made in the round
            // before, so each new page follows the last one. The call returns the page and not the
            // picture, which is why the text below finds the picture as child 0.
            page = m_document->AddMediaItem(newMedia(ElementKind::Img, name), nullptr, page, source, true);
            ASSERT_NE(page, nullptr);
            ASSERT_NE(m_document->AddTextItem(page, page->GetChildAt(0), QStringLiteral("Greetings\nfrom page %1").arg(i)),
                      nullptr);
        }
        rebuild();
    }
    // Brings the strips up to date with the document and removes the replaced ones. The last line
    // is needed because processEvents() does not carry out deleteLater() requests when no event
    // loop is running; without it, old strips would pile up as hidden children.
    void rebuild()
    {
        QCoreApplication::processEvents();
        m_control->Rebuild();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CPageWnd& top() { return *m_control->strip(); }
    // Refers to the strip of the current build. After rebuild() it has to be fetched again, since
    // the old strip may be gone.
    CPageWnd& page(int index) { return *top().bars().at(std::size_t(index)).strip; }
    CElement* pageElement(int index) { return m_document->GetBody()->GetAt(index); }
    // A point of the top-level strip right of the last page.
    QPoint pastLastPage() { return QPoint(top().barRect(int(top().bars().size()) - 1).right() + 20, 60); }

    void screenshot(const QString& name)
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_window.grab().toImage().save(testsupport::outputPath(QStringLiteral("composer/storyboard/") + name)));
    }

    QWidget m_window;
    std::unique_ptr<StripTestHost> m_host;
    // A child of m_window, but deleted by hand in TearDown, because the window outlives the host
    // that the control refers to.
    CTimelineControl* m_control = nullptr;
};

TEST_F(StoryboardTest, ShowsEveryPageWithItsItemsThumbnailAndTheAddPageTile)
{
    // Still without pages: the tile is then the only thing in the strip and has a text of its own.
    rebuild();
    ASSERT_NE(top().addPageTile(), nullptr);
    EXPECT_TRUE(top().bars().empty());
    EXPECT_EQ(top().addPageTile()->text(), QStringLiteral("Click here to add the first page"));
    EXPECT_TRUE(top().addPageTile()->isVisible());

    makeThreePages();
    ASSERT_EQ(top().bars().size(), 3u);
    EXPECT_EQ(top().addPageTile()->text(), QStringLiteral("Click here to add a page"));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CPageWnd& strip = page(i);
        // Fatal, because bar 1, the text, is read by index below. Bar 0 is the picture.
        ASSERT_EQ(strip.bars().size(), 2u);
        EXPECT_EQ(strip.bars()[1].label, QStringLiteral("Greetings from page %1").arg(i + 1)) << "line breaks as spaces";
        EXPECT_FALSE(strip.thumbnail().isNull());
        EXPECT_LE(strip.thumbnail().width(), 128);
        EXPECT_EQ(strip.thumbnail().height(), 128) << "a portrait screen";
        // In a par page the text's row starts 24 + 6 px below the picture's.
        EXPECT_EQ(strip.barRect(1).top() - strip.barRect(0).top(), 30);
        // QRect::right() is the last pixel inside the rectangle, so the next page starts one
        // further.
        EXPECT_EQ(strip.geometry().left(), i == 0 ? 0 : page(i - 1).geometry().right() + 1) << "pages side by side";
    }
    const QRect tile = top().addPageTile()->geometry();
    EXPECT_EQ(tile.left(), page(2).geometry().right() + 1 + 40);
}

TEST_F(StoryboardTest, ZoomChangesEveryBarAndTheRuler)
{
    makeThreePages();
    const int before = page(0).barRect(0).width();
    m_control->Zoom(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_control->timeScale(), (TimeScale{240, 1}));
    // One step in doubles the width exactly, so the bars must be laid out from the scale and not
    // stretched by a fixed amount.
    EXPECT_EQ(page(0).barRect(0).width(), 2 * before);
    // Ten steps show where zooming out ends. At that scale a short item may shrink to nothing, so
    // the width need only not be negative.
    for (int i = 0; i < 10; ++i)
        m_control->Zoom(false);
    EXPECT_EQ(m_control->timeScale(), (TimeScale{120, 4}));
    EXPECT_GE(page(0).barRect(0).width(), 0);
}

TEST_F(StoryboardTest, ResizingAndMovingABarWritesItsTimes)
{
    makeThreePages();
    CPageWnd& strip = page(0);
    CElement* picture = pageElement(0)->GetChildAt(0);
    const QRect bar = strip.barRect(0);
    // The drag below shortens the bar by its width less 40, so a bar of 40 px or less would be
    // pulled the wrong way or not at all.
    ASSERT_GT(bar.width(), 60) << "a page long enough to drag in";
    const TimeScale scale = m_control->timeScale();

    // Shorten it from 3 px inside its right end: the end follows the pointer.
    dragBy(strip, QPoint(bar.right() - 2, bar.center().y()), -(bar.width() - 40));
    // The press is at left + width - 3 and the drag goes back by width - 40, so the pointer ends
    // at left + 37. For a bar from 0 to 200 that is a press at 197, a drag by -160 and an end at
    // 37.
    EXPECT_EQ(timeOf(*picture, TimeAttribute::End), Milliseconds(scale.toMilliseconds(bar.left() + 37)));
    // Setting an end clears the duration, so that two values cannot contradict each other.
    EXPECT_FALSE(timeOf(*picture, TimeAttribute::Dur).IsSet());
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(strip.barRect(0).width(), 37);

    // Move it right by 30 px from 3 px inside its left end; its width stays.
    dragBy(strip, QPoint(bar.left() + 3, bar.center().y()), 30);
    // The press is 3 px inside the bar and the drag is 30 px, so the pointer ends at left + 33.
    // The begin takes the pointer's place, without subtracting the 3 px at which the bar was
    // grabbed.
    EXPECT_EQ(timeOf(*picture, TimeAttribute::Begin), Milliseconds(scale.toMilliseconds(bar.left() + 33)));
    EXPECT_EQ(strip.barRect(0).width(), 37);

    // Never past the page's end.
    dragBy(strip, QPoint(strip.barRect(0).left() + 3, bar.center().y()), 2000);
    EXPECT_EQ(strip.barRect(0).right() + 1, strip.width());
    // Cleared so that the repeated drag can be judged alone: a move that ends where it began must
    // not mark the message as changed.
    m_document->SetModifiedFlag(false);
    dragBy(strip, QPoint(strip.barRect(0).left() + 3, bar.center().y()), 2000);
    EXPECT_FALSE(m_document->IsModified()) << "a bar at the page's end cannot move further";

    // Pulled past the minimum, it keeps 10 px.
    const QRect moved = strip.barRect(0);
    dragBy(strip, QPoint(moved.right() - 2, moved.center().y()), -60);
    // The bar is 37 px wide and pressed at left + 34; 60 px back is left - 26, well before its
    // beginning. The width stops at 10 instead of turning negative.
    EXPECT_EQ(strip.barRect(0).width(), 10);
    EXPECT_EQ(m_document->GetBody()->GetCount(), 3);
}

TEST_F(StoryboardTest, RightToLeftTheMouseEditsInTheMirroredStrip)
{
    // Set before the pages are made, so that the rebuild at the end of makeThreePages() lays them
    // out mirrored.
    m_host->rightToLeft = true;
    makeThreePages();
    CPageWnd& strip = page(0);
    CElement* picture = pageElement(0)->GetChildAt(0);
    const QRect bar = strip.barRect(0);
    // Bar rectangles stay in left-to-right coordinates, while mouse events use screen ones. In a
    // strip 300 px wide, logical x 0 becomes 299 and 299 becomes 0. The drag distance must change
    // its sign as well, which is why it is positive below.
    const auto mirrored = [&](QPoint logical) { return QPoint(strip.width() - 1 - logical.x(), logical.y()); };
    // The bar's end lies at its left on the screen; pulling it rightwards shortens the bar.
    dragBy(strip, mirrored(QPoint(bar.right() - 2, bar.center().y())), bar.width() - 40);
    EXPECT_EQ(timeOf(*picture, TimeAttribute::End),
              Milliseconds(m_control->timeScale().toMilliseconds(bar.left() + 37)));
    EXPECT_EQ(strip.geometry().right(), top().width() - 1) << "the first page at the right edge";
}

TEST_F(StoryboardTest, ClickingAThumbnailOpensThePageEditorAndPressingABarSelectsIt)
{
    makeThreePages();
    CPageWnd& strip = page(1);
    const QPoint onThumbnail = strip.thumbnailHitRect().center();
    mouse(strip, QEvent::MouseButtonPress, onThumbnail);
    mouse(strip, QEvent::MouseButtonRelease, onThumbnail);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_editing.editorRuns, 1);

    // Same page, but on its text, bar 1. The selection must name both the page and the item, and
    // the count of editor runs must stay at the one from the thumbnail.
    mouse(strip, QEvent::MouseButtonPress, strip.barRect(1).center());
    mouse(strip, QEvent::MouseButtonRelease, strip.barRect(1).center());
    CElement* selectedPage = nullptr;
    CElement* selectedItem = nullptr;
    m_document->GetSelection(&selectedPage, &selectedItem);
    EXPECT_EQ(selectedPage, pageElement(1));
    EXPECT_EQ(selectedItem, pageElement(1)->GetChildAt(1));
    EXPECT_TRUE(strip.bars()[1].selected);
    EXPECT_EQ(m_editing.editorRuns, 1) << "a bar is no thumbnail";
}

TEST_F(StoryboardTest, DraggingAPageBehindTheLastMovesIt)
{
    makeThreePages();
    CElement* first = pageElement(0);
    // Stands in for the system's drag loop: as soon as a strip starts a drag, its data is dropped
    // past the last page and the resulting action is handed back to the strip.
    m_host->dropDrag = [this](QMimeData& data) {
        return dropInto(top(), data, pastLastPage(), Qt::CopyAction | Qt::MoveAction);
    };
    CPageWnd& strip = page(0);
    const QPoint inBand(strip.width() / 2, 10);
    mouse(strip, QEvent::MouseButtonPress, inBand);
    mouse(strip, QEvent::MouseButtonRelease, inBand);
    EXPECT_EQ(m_host->drags, 0) << "a click is no drag";

    mouse(strip, QEvent::MouseButtonPress, inBand);
    // Two pixels are enough to turn the press into a drag. The count is still 0 from the click
    // before, so exactly one drag must follow.
    mouse(strip, QEvent::MouseMove, inBand + QPoint(2, 0));
    mouse(strip, QEvent::MouseButtonRelease, inBand + QPoint(2, 0));
    EXPECT_EQ(m_host->drags, 1);
    ASSERT_EQ(m_document->GetBody()->GetCount(), 3);
    // The same element object is expected at the new place: the page is moved, not copied and
    // deleted.
    EXPECT_EQ(pageElement(2), first) << "moved behind the last page";
    EXPECT_EQ(m_host->commands, std::vector<unsigned>{32771}) << "the main window refreshes after a move";
}

TEST_F(StoryboardTest, FilesDraggedOutAreLinksSoThatAMoveLeavesTheMessagesOwn)
{
    makeThreePages();
    QList<QUrl> offered;
    // Only notes the URLs and refuses the drop, so nothing in the message changes while the
    // offered files are examined.
    m_host->dropDrag = [&offered](QMimeData& data) {
        offered = data.urls();
        return Qt::IgnoreAction;
    };
    CPageWnd& strip = page(0);
    const QPoint inBand(strip.width() / 2, 10);
    mouse(strip, QEvent::MouseButtonPress, inBand);
    mouse(strip, QEvent::MouseMove, inBand + QPoint(2, 0));
    mouse(strip, QEvent::MouseButtonRelease, inBand + QPoint(2, 0));

    const QDir temporary(tempFolder());
    ASSERT_EQ(offered.size(), pageElement(0)->GetChildCount()) << "the picture and the text's file";
    for (int i = 0; i < offered.size(); ++i) {
        const QString own = temporary.filePath(pageElement(0)->GetChildAt(i)->GetAttribute(ElementAttribute::Src));
        const QFileInfo link(offered[i].toLocalFile());
        EXPECT_EQ(link.fileName(), QFileInfo(own).fileName());
        // The offered file has the name of the message's file but lies in another folder. Its size
        // is that of the target, because QFileInfo follows a link when asked for the size.
        EXPECT_NE(link.absolutePath(), QFileInfo(own).absolutePath());
        EXPECT_EQ(link.size(), QFileInfo(own).size());
        // Renaming a link moves the link alone. Had the message's own path been offered, the check
        // after this would find the file gone.
        ASSERT_TRUE(QFile::rename(link.filePath(), temporary.filePath(QStringLiteral("moved-away%1").arg(i))))
            << "as a file manager moves it";
        EXPECT_TRUE(QFileInfo::exists(own)) << "the message's own file stays";
    }
}

TEST_F(StoryboardTest, PrivateDropsMoveOnlyThisComposersElementsAndNeverIntoThemselves)
{
    makeThreePages();
    CElement* first = pageElement(0);
    QMimeData own;
    // CopySelectionToGlobal marks the block as this composer's own, which is what permits a move.
    // The block built with 77 further down carries the same page but counts as foreign.
    own.setData(m_host->privateFormat(), m_document->CopySelectionToGlobal(*first));
    EXPECT_EQ(dropInto(page(0), own, page(0).barRect(0).center(), Qt::MoveAction), Qt::IgnoreAction)
        << "a page into itself";
    EXPECT_EQ(pageElement(0), first);

    QMimeData foreign;
    foreign.setData(m_host->privateFormat(), ElementClipboardBlock::Build(*first, 77, tempFolder()));
    QRegion accept;
    EXPECT_EQ(top().dropDataEnter(foreign, accept), Qt::CopyAction) << "another composer's page is copied";
    // Calls dropData directly, past the answer of dropDataEnter, to check that the drop itself
    // refuses a move the strip never offered.
    EXPECT_FALSE(top().dropData(foreign, Qt::MoveAction)) << "a move claimed by a stranger";
    EXPECT_EQ(m_document->GetBody()->GetCount(), 3);
    EXPECT_EQ(top().dropDataEnter(own, accept), Qt::MoveAction);

    // An item moved past the last page gets a page of its own.
    CElement* text = first->GetChildAt(1);
    QMimeData item;
    item.setData(m_host->privateFormat(), m_document->CopySelectionToGlobal(*text));
    EXPECT_EQ(dropInto(top(), item, pastLastPage(), Qt::MoveAction), Qt::MoveAction);
    ASSERT_EQ(m_document->GetBody()->GetCount(), 4);
    // The pointer is the old one, so the text was moved with its identity and its first page keeps
    // only the picture.
    EXPECT_EQ(pageElement(3)->GetChildAt(0), text);
    EXPECT_EQ(first->GetChildCount(), 1);
    // Needed before the next drop: pastLastPage() measures from the bars, which must include the
    // fourth page first.
    rebuild();

    EXPECT_EQ(dropInto(top(), foreign, pastLastPage(), Qt::CopyAction), Qt::CopyAction);
    rebuild();
    EXPECT_EQ(m_document->GetBody()->GetCount(), 5) << "copied with its files";
}

TEST_F(StoryboardTest, AFileDroppedPastTheLastPageGetsANewPageAtTheEnd)
{
    makeThreePages();
    const QString picture = writeInput(QStringLiteral("dropped.jpg"), jpegBytes(80, 60));
    const QString other = writeInput(QStringLiteral("second.jpg"), jpegBytes(80, 60));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(picture), QUrl::fromLocalFile(other)});
    EXPECT_EQ(dropInto(top(), data, pastLastPage(), Qt::CopyAction), Qt::CopyAction);
    rebuild();
    // Both names are pictures that would be taken on their own, so a count of 5 would mean that
    // the second was used too.
    ASSERT_EQ(m_document->GetBody()->GetCount(), 4) << "only the first dropped name is used";
    const CElement* added = pageElement(3)->GetChildAt(0);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetKind(), ElementKind::Img);
    EXPECT_EQ(top().bars().size(), 4u);

    QMimeData unknown;
    // The name contains ".jpg" but ends in ".txt", so looking for a known extension anywhere in
    // the name would accept it wrongly.
    unknown.setUrls({QUrl::fromLocalFile(writeInput(QStringLiteral("notes.jpg.txt"), "x"))});
    EXPECT_EQ(dropInto(top(), unknown, pastLastPage(), Qt::CopyAction), Qt::IgnoreAction)
        << "an extension must be a whole entry";
}

TEST_F(StoryboardTest, AMessageFileDroppedOnAPageOpensIt)
{
    makeThreePages();
    const QString saved = inputPath(QStringLiteral("saved message.mms"));
    ASSERT_TRUE(m_document->OnSaveDocument(saved));
    ASSERT_TRUE(m_document->OnNewDocument());
    rebuild();
    makeThreePages();
    // The saved message has three pages and so has the new one. This text, added without a page,
    // makes the two differ, so that the count of 3 at the end shows the saved message.
    ASSERT_TRUE(m_document->AddTextItem(nullptr, pageElement(2), QStringLiteral("fourth")));
    rebuild();

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(saved)});
    EXPECT_EQ(dropInto(page(1), data, page(1).barRect(0).center(), Qt::CopyAction), Qt::CopyAction);
    // The path is looked at only after pending events have run, which leaves room for an open that
    // waits until the drop handler is done.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_host->opened, QStringList{saved}) << "the whole path, never cut";
    EXPECT_EQ(m_document->GetPathName(), saved);
    EXPECT_EQ(m_document->GetBody()->GetCount(), 3);
}

TEST_F(StoryboardTest, ARebuildLeavesTheOldStripsAliveUntilTheirHandlersHaveReturned)
{
    makeThreePages();
    QPointer<CPageWnd> old = &page(0);
    // Calls the control directly and not the rebuild() helper, which would delete the old strips
    // at once. A QPointer turns null when its object is destroyed, so it can tell hidden from
    // deleted.
    m_control->Rebuild();
    EXPECT_FALSE(old.isNull()) << "deleted later, not under a running handler";
    EXPECT_FALSE(old->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

TEST_F(StoryboardTest, PaintingBeforeTheRebuildTouchesNoGoneElement)
{
    // A message box inside an operation can repaint the strips before the views hear of it.
    makeThreePages();
    m_document->DeleteElement(pageElement(0));
    // Grabbing paints the strips while their bars still list the deleted page, so a bar that
    // followed its element pointer would read freed memory.
    EXPECT_FALSE(m_window.grab().isNull());
    rebuild();
    EXPECT_EQ(top().bars().size(), 2u);
}

TEST_F(StoryboardTest, KeysGoToTheMainWindow)
{
    makeThreePages();
    CPageWnd& strip = page(0);
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers, bool repeat) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
        QCoreApplication::sendEvent(&strip, &event);
    };
    press(Qt::Key_Delete, Qt::NoModifier, false);
    // The last argument marks an auto-repeated key press. For Delete it must be ignored, or
    // holding the key would remove one item after another.
    press(Qt::Key_Delete, Qt::NoModifier, true);
    EXPECT_EQ(m_host->commands, std::vector<unsigned>{32789}) << "held down, Delete removes once";
    press(Qt::Key_Tab, Qt::NoModifier, false);
    press(Qt::Key_Tab, Qt::NoModifier, true);
    press(Qt::Key_Backtab, Qt::ShiftModifier, false);
    // The two forward presses record false and Shift+Tab records true, so the flag gives the
    // direction.
    EXPECT_EQ(m_host->adjacent, (std::vector<bool>{false, false, true})) << "Tab repeats";
}

TEST_F(StoryboardTest, ScrollRangeLeavesRoomAfterTheStrip)
{
    makeThreePages();
    for (int i = 0; i < 3; ++i)
        m_control->Zoom(true);
    QCoreApplication::processEvents();
    const int extent = top().GetExtent().width();
    const int area = m_control->GetStripRect().width();
    // The formula below holds only when the strip is wider than the area, hence the three steps
    // in. An extent of 1000 in an area of 900 would give a maximum of 151.
    ASSERT_GT(extent, area);
    EXPECT_EQ(m_control->horizontalBar()->maximum(), extent + 51 - area);
    m_control->horizontalBar()->setValue(m_control->horizontalBar()->maximum());
    // The ruler has to scroll with the strip, or its marks would no longer stand above the bars.
    EXPECT_EQ(m_control->ruler()->offset(), m_control->horizontalBar()->maximum());
    for (int i = 0; i < 3; ++i)
        m_control->Zoom(false);
    QCoreApplication::processEvents();
    EXPECT_LE(m_control->horizontalBar()->value(), m_control->horizontalBar()->maximum()) << "moved back";
    EXPECT_FALSE(m_control->verticalBar()->isVisible()) << "the strip fits its height";
}

TEST_F(StoryboardTest, Screenshots)
{
    makeThreePages();
    CPageWnd& strip = page(1);
    mouse(strip, QEvent::MouseButtonPress, strip.barRect(0).center());
    mouse(strip, QEvent::MouseButtonRelease, strip.barRect(0).center());
    screenshot(QStringLiteral("three-pages.png"));
    m_control->Zoom(true);
    m_control->Zoom(true);
    screenshot(QStringLiteral("three-pages-zoomed-in.png"));

    m_host->rightToLeft = true;
    // Builds a new control for the other direction. Qt does not show a child added to a window
    // that is already visible, so show() is needed here though SetUp does without it.
    delete m_control;
    m_control = new CTimelineControl(&m_window, *m_host);
    m_control->setGeometry(m_window.rect());
    m_control->show();
    rebuild();
    screenshot(QStringLiteral("three-pages-right-to-left.png"));
}

} // namespace

namespace {

TEST_F(StoryboardTest, TheAddPageTileAsksForANewPageWhileTheClassHasRoom)
{
    makeThreePages();
    CAddPageWnd& tile = *top().addPageTile();
    mouse(tile, QEvent::MouseButtonPress, QPoint(20, 20));
    mouse(tile, QEvent::MouseButtonRelease, QPoint(20, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_editing.editorRuns, 1) << "the page editor on a new page";

    CEditorCapability& capability = CEditorCapability::Current();
    // The capability object is shared by the whole process, so the limit is put back at the end
    // for later tests. Only non-fatal checks stand in between, since a fatal one would return
    // before that.
    const int maxPages = capability.GetMaxPages();
    capability.SetMaxPages(3);
    rebuild();
    // Asks whether the tile would be visible if the strip were, which leaves out the state of the
    // windows above it. The same tile object is used throughout, so a rebuild hides and shows it
    // and does not replace it.
    EXPECT_FALSE(tile.isVisibleTo(&top())) << "the class's page limit is reached";
    EXPECT_FALSE(top().CanAccept(ElementKind::Img)) << "no new page for a dropped picture either";
    capability.SetMaxPages(maxPages);
    rebuild();
    EXPECT_TRUE(tile.isVisibleTo(&top()));
}

TEST_F(StoryboardTest, APassThroughSoundIsRefusedWhereTheClassForbidsIt)
{
    makeThreePages();
    QString passThrough;
    CMMSController::GetSupportedExtensions(nullptr, nullptr, &passThrough, nullptr);
    // Takes the first entry of the list and drops the star: "*.abc;*.def" would give ".abc".
    const QString extension = passThrough.section(u';', 0, 0).remove(u'*');
    ASSERT_FALSE(extension.isEmpty());
    // Builds a foreign block around a sound that is never added to the document. Only the name in
    // its source attribute matters, so no file is written for it.
    const auto soundBlock = [&](const QString& src) {
        auto sound = m_document->CreateElement(ElementKind::Audio);
        sound->SetAttribute(ElementAttribute::Src, src);
        auto data = std::make_unique<QMimeData>();
        data->setData(m_host->privateFormat(), ElementClipboardBlock::Build(*sound, 77, tempFolder()));
        return data;
    };
    CEditorCapability& capability = CEditorCapability::Current();
    const bool allowed = capability.GetAllowOtherAudio();
    capability.SetAllowOtherAudio(false);
    // A page of this class holds a sound beside its picture.
    QRegion accept;
    // The two sounds differ only in their names, so the refusal is due to the extension and not to
    // a lack of room on the page.
    EXPECT_EQ(page(0).dropDataEnter(*soundBlock(QStringLiteral("tune") + extension), accept), Qt::IgnoreAction);
    EXPECT_EQ(page(0).dropDataEnter(*soundBlock(QStringLiteral("voice.amr")), accept), Qt::CopyAction);
    // The upper-case name shows that the check ignores case; otherwise renaming a file would get
    // round the rule.
    EXPECT_FALSE(page(0).IsAudioFileAllowed(QStringLiteral("/music/TUNE") + extension.toUpper()));
    capability.SetAllowOtherAudio(true);
    EXPECT_EQ(page(0).dropDataEnter(*soundBlock(QStringLiteral("tune") + extension), accept), Qt::CopyAction);
    capability.SetAllowOtherAudio(allowed);
}

} // namespace
