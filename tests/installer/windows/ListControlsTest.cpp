// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/ComboBox.h"
#include "installer/config/InstallerObjects.h"
#include "installer/windows/ListBox.h"
#include "installer/windows/ScrollBar.h"
#include "tests/installer/windows/ShippedSkin.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A host window that records the messages it is handed.
class Host : public CWindow {
public:
    // Registers the page class before creating a window of it. The default size of 300 by 260
    // enters the sums of the combo box tests, where the list's height is worked out from the
    // parent's bottom edge.
    explicit Host(const QRect& geometry = {100, 100, 300, 260})
    {
        RegisterPageClass();
        CreateWindowObject({QString::fromUtf16(kPageClassName), QStringLiteral("Host"), WindowStyle::Popup, true,
                            false, geometry, nullptr, 0});
    }
    // Events that carry no window message return false and are left to the default handling. The
    // rest are copied into the record, since the event itself does not outlive the call, and count
    // as handled.
    bool WindowProc(QEvent* event) override
    {
        WindowMessage* message = WindowMessage::From(event);
        if (!message)
            return false;
        messages.push_back({message->Message(), message->WParam(), message->LParam()});
        return true;
    }
    struct Record {
        int message;
        quintptr wParam;
        qintptr lParam;
    };
    // Compares the message and the packed wParam, not lParam. A notice with the right code but
    // another control id or scroll position therefore does not count.
    int count(int message, quintptr wParam) const
    {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const Record& record) {
            return record.message == message && record.wParam == wParam;
        }));
    }
    std::vector<Record> messages;
};

// Delivers posted events at once, without running the event loop. A posted notice has not reached
// the host until then, so the tests call this before they count messages.
void flush()
{
    QCoreApplication::sendPostedEvents();
}

// Hands the key press straight to the widget, whether or not it has the focus. No release follows.
void sendKey(QWidget* window, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
}

void sendMouse(QWidget* window, QEvent::Type type, QPoint at)
{
    // Qt reports the buttons held after the event, so a release has none left. A move names no
    // button of its own but still holds the left one, which makes every move sent here a drag.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, window->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

// Base fixture with the shipped skin loaded. The layout direction is a global that outlives a
// test, so it is reset on both sides. The skin member must stay alive while controls draw from it,
// and tests that detach it attach it again at their end.
class ListControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_bLayoutRTL = false;
        ASSERT_TRUE(m_skin.isReady());
    }
    void TearDown() override { g_bLayoutRTL = false; }

    windowstest::ShippedSkin m_skin;
};

// 100 pixels of list: six visible rows.
class Lists : public ListControls {
protected:
    void SetUp() override
    {
        ListControls::SetUp();
        // The 96 pixels are a border of 3 at the top and bottom and six rows of 15: 3 + 90 + 3.
        // Many expected values below rest on these six rows, so the next check stops the test if
        // the row count differs.
        ASSERT_TRUE(m_list.Create(m_owner.GetHandle(), QRect(120, 120, 150, 96), 0xBEEF));
        ASSERT_EQ(m_list.GetVisibleRows(), 6);
    }
    // The data value is the row plus 100, so a test can tell data from row: row 1 holds "Item 1"
    // and 101.
    void fill(int count)
    {
        for (int index = 0; index < count; ++index)
            m_list.AddItem(QStringLiteral("Item %1").arg(index), 0, 100 + index);
    }
    // Counts the command messages that pair the list's id from Create with the value 1, which is
    // how the list reports a selection to its owner.
    int selectionNotices() const { return m_owner.count(wm::Command, MakeWParam(0xBEEF, 1)); }

    // Declared before the list, so the owner window is destroyed after it.
    Host m_owner;
    KListBox m_list;
};

} // namespace

TEST_F(ListControls, ScrollBarClampsRangeAndPosition)
{
    Host owner;
    KScrollBar bar;
    ASSERT_TRUE(bar.Create(owner.GetHandle(), owner.GetHandle(), QRect(0, 0, 11, 90), 0xBABA, false));

    // An empty range is widened by one: 5 to 5 becomes 5 to 6, which keeps the span above zero.
    bar.SetRange(5, 5);
    EXPECT_EQ(bar.Minimum(), 5);
    EXPECT_EQ(bar.Maximum(), 6);

    bar.SetRange(0, 20);
    bar.SetPos(-3);
    EXPECT_EQ(bar.Position(), 0);
    bar.SetPos(99);
    EXPECT_EQ(bar.Position(), 20);
    // At the maximum the thumb ends flush with the end of the 90 pixel track.
    EXPECT_EQ(bar.ThumbOffset(), 90 - bar.ThumbLength());

    // A page step past the end stops at the maximum and reports the position twice.
    bar.SetPos(15);
    // Drops what earlier calls reported, so the count below belongs to this page step.
    owner.messages.clear();
    bar.PageStep(true);
    flush();
    EXPECT_EQ(bar.Position(), 20);
    EXPECT_EQ(owner.count(wm::VScroll, MakeWParam(SB_THUMBPOSITION, 20)), 2);
    // From 20 back to 10 shows a page of 10, though no page was set. The forward step from 15 was
    // thus heading for 25 before it was held at 20.
    bar.PageStep(false);
    EXPECT_EQ(bar.Position(), 10);
}

TEST_F(ListControls, ScrollBarDragToTheEndGivesTheMaximum)
{
    Host owner;
    KScrollBar bar;
    ASSERT_TRUE(bar.Create(owner.GetHandle(), owner.GetHandle(), QRect(0, 0, 11, 90), 0xBABA, false));
    auto info = std::make_unique<ScrollInfo>();
    // The mask names range and page, so no position is passed. A maximum of 4 with a page of 6 is
    // what ten items in a six-row list need. The structure travels with the message, which takes
    // ownership of it.
    info->mask = SIF_RANGE | SIF_PAGE;
    info->maximum = 4;
    info->page = 6;
    SendWindowMessage(bar.GetHandle(), wm::SbmSetScrollInfo, 1, 0, std::move(info));
    ASSERT_EQ(bar.Maximum(), 4);
    // The thumb has to be shorter than the track, otherwise there would be no way to drag and no
    // free track for the press at the end.
    ASSERT_GT(bar.ThumbLength(), 0);
    ASSERT_LT(bar.ThumbLength(), 90);

    owner.messages.clear();
    // At position 0 the thumb sits at the top of the track, so a press at y = 1 catches it. This
    // starts the drag and reports position 0 once, before anything has moved.
    sendMouse(bar.GetHandle(), QEvent::MouseButtonPress, QPoint(5, 1));
    flush();
    EXPECT_EQ(bar.Look(), 1);
    EXPECT_EQ(owner.count(wm::VScroll, MakeWParam(SB_THUMBTRACK, 0)), 1);

    // Far outside the 90 pixel bar: the drag goes on beyond the edges and the position is held at
    // the maximum of 4.
    sendMouse(bar.GetHandle(), QEvent::MouseMove, QPoint(5, 400));
    EXPECT_EQ(bar.Position(), 4);
    EXPECT_EQ(bar.ThumbOffset(), 90 - bar.ThumbLength());
    sendMouse(bar.GetHandle(), QEvent::MouseMove, QPoint(5, 0));
    EXPECT_EQ(bar.Position(), 0);

    // The release ends the drag: the look goes back to 0 and the final position is reported with
    // the thumb position code instead of the tracking one.
    sendMouse(bar.GetHandle(), QEvent::MouseButtonRelease, QPoint(5, 0));
    flush();
    EXPECT_EQ(bar.Look(), 0);
    EXPECT_GE(owner.count(wm::VScroll, MakeWParam(SB_THUMBPOSITION, 0)), 2);

    // A press below the thumb pages forward.
    sendMouse(bar.GetHandle(), QEvent::MouseButtonPress, QPoint(5, 89));
    EXPECT_EQ(bar.Position(), 4);
}

TEST_F(Lists, ScrollBarShowsOnlyWhenItemsOutnumberRows)
{
    fill(6);
    m_list.Show();
    EXPECT_FALSE(m_list.ScrollBar().GetHandle()->isVisibleTo(m_list.GetHandle()));
    // The seventh item is one more than the six rows hold. The maximum is the last possible top
    // row, 7 - 6 = 1, not the number of items.
    m_list.AddItem(QStringLiteral("Seventh"), 0, 7);
    EXPECT_TRUE(m_list.ScrollBar().GetHandle()->isVisibleTo(m_list.GetHandle()));
    EXPECT_EQ(m_list.ScrollBar().Minimum(), 0);
    EXPECT_EQ(m_list.ScrollBar().Maximum(), 1);
    EXPECT_EQ(m_list.ScrollBar().Page(), 6);
}

TEST_F(Lists, RowsUnderPointsLeaveTheBorderOut)
{
    // Row 0 covers y = 3 to 17 and row 1 starts at 18. Row 5 ends at 92, because 3 + 6 * 15 = 93
    // is already the lower border. Sideways the rows end before x = 150 - 3 = 147. The list is
    // empty here, so the row follows from the geometry and says nothing about an item being there.
    const struct {
        QPoint at;
        int row;
    } cases[] = {{{10, 3}, 0}, {{10, 17}, 0}, {{10, 18}, 1}, {{10, 2}, -1}, {{2, 30}, -1}, {{147, 30}, -1},
                 {{10, 93}, -1}, {{10, 92}, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(m_list.RowFromPoint(c.at), c.row) << c.at.x() << "," << c.at.y();
}

TEST_F(Lists, ArrowKeysStayInsideTheItems)
{
    fill(3);
    // The selection stops at both ends instead of wrapping round. With nothing selected, Down
    // takes the first item while Up leaves the list as it is.
    const struct {
        int start; // -1: nothing selected
        int key;
        int expected;
    } cases[] = {{-1, Qt::Key_Up, -1}, {-1, Qt::Key_Down, 0}, {0, Qt::Key_Up, 0},
                 {2, Qt::Key_Down, 2}, {1, Qt::Key_Down, 2}, {1, Qt::Key_Up, 0}};
    for (const auto& c : cases) {
        // A new list for each case starts without a selection. That matters for a start of -1,
        // because selecting row -1 is ignored and would not clear an earlier choice.
        KListBox list;
        ASSERT_TRUE(list.Create(m_owner.GetHandle(), QRect(120, 120, 150, 96), 0xBEEF));
        for (int index = 0; index < 3; ++index)
            list.AddItem(QStringLiteral("Item %1").arg(index), 0, index);
        list.SelectItem(c.start);
        sendKey(list.GetHandle(), c.key);
        EXPECT_EQ(list.GetSelection(nullptr, nullptr), c.expected) << c.start << " key " << c.key;
    }
}

TEST_F(Lists, KeyboardScrollsTheSelectionIntoView)
{
    fill(10);
    // Row 5 is the last one in view while the top row is 0. Down selects row 6, so the list
    // scrolls by just one and shows rows 1 to 6.
    m_list.SelectItem(5);
    sendKey(m_list.GetHandle(), Qt::Key_Down);
    EXPECT_EQ(m_list.TopRow(), 1);
    EXPECT_EQ(m_list.ScrollBar().Position(), 1);
    m_list.EnsureVisible(0);
    EXPECT_EQ(m_list.TopRow(), 0);
}

TEST_F(Lists, ScrollMessagesMoveTheTopRow)
{
    fill(10);
    // Ten items in six rows allow top rows 0 to 4. Paging moves by six and is then held inside
    // that range: 3 - 6 gives 0 and 1 + 6 gives 4. The position counts for the two thumb codes;
    // the other cases pass 0.
    const struct {
        int code;
        int position;
        int start;
        int expected;
    } cases[] = {{SB_LINEUP, 0, 0, 0},     {SB_LINEDOWN, 0, 3, 4},   {SB_LINEDOWN, 0, 4, 4},
                 {SB_PAGEUP, 0, 3, 0},     {SB_PAGEDOWN, 0, 1, 4},   {SB_BOTTOM, 0, 0, 4},
                 {SB_TOP, 0, 3, 0},        {SB_THUMBTRACK, 2, 0, 2}, {SB_THUMBPOSITION, 3, 0, 3}};
    for (const auto& c : cases) {
        // A thumb message puts the list at the starting row first, so a case does not depend on
        // where the one before it ended.
        SendWindowMessage(m_list.GetHandle(), wm::VScroll, MakeWParam(SB_THUMBPOSITION, c.start));
        SendWindowMessage(m_list.GetHandle(), wm::VScroll, MakeWParam(c.code, c.position));
        EXPECT_EQ(m_list.TopRow(), c.expected) << "code " << c.code;
    }
}

TEST_F(Lists, FewItemsNeverScrollAboveTheFirstRow)
{
    // With two items, items minus rows is 2 - 6 = -4. The top row has to be held at 0, or painting
    // would begin at a row before the first item.
    fill(2);
    SendWindowMessage(m_list.GetHandle(), wm::VScroll, MakeWParam(SB_BOTTOM, 0));
    EXPECT_EQ(m_list.TopRow(), 0);
    SendWindowMessage(m_list.GetHandle(), wm::VScroll, MakeWParam(SB_PAGEDOWN, 0));
    EXPECT_EQ(m_list.TopRow(), 0);
    (void)m_list.GetHandle()->grab(); // paints without reading outside the items
}

TEST_F(Lists, ReleaseOnTheBorderClosesWithoutSelecting)
{
    fill(3);
    m_list.Show();
    // x = 1 lies in the 3 pixel border, where no row is found. The list closes all the same, but
    // sends no selection notice and keeps its selection of -1.
    sendMouse(m_list.GetHandle(), QEvent::MouseButtonRelease, QPoint(1, 10));
    flush();
    EXPECT_FALSE(m_list.GetHandle()->isVisible());
    EXPECT_EQ(m_list.GetSelection(nullptr, nullptr), -1);
    EXPECT_EQ(selectionNotices(), 0);

    m_list.Show();
    // y = 20 falls in row 1, since that row runs from 18 to 32. Choosing an item and closing the
    // list happen on the same release.
    sendMouse(m_list.GetHandle(), QEvent::MouseButtonRelease, QPoint(10, 20));
    flush();
    EXPECT_FALSE(m_list.GetHandle()->isVisible());
    QString text;
    int data = 0;
    EXPECT_EQ(m_list.GetSelection(&text, &data), 1);
    EXPECT_EQ(text, QStringLiteral("Item 1"));
    EXPECT_EQ(data, 101);
    EXPECT_EQ(selectionNotices(), 1);
}

TEST_F(Lists, SelectionsOutsideTheItemsAreIgnored)
{
    fill(2);
    // With two items the valid rows are 0 and 1, so 2 is the first one past the end.
    for (int row : {-1, 2, 7})
        m_list.SelectItem(row);
    // SetCurrent answers with the row it selected, or -1 when the row does not exist, so a caller
    // can tell a refusal from a change.
    EXPECT_EQ(m_list.SetCurrent(5), -1);
    flush();
    EXPECT_EQ(selectionNotices(), 0);
    EXPECT_EQ(m_list.SetCurrent(1), 1);
}

TEST_F(ListControls, ComboBoxShowsTheChoiceAndTellsItsParent)
{
    Host parent;
    KComboBox combo;
    ASSERT_EQ(combo.Create(parent.GetHandle(), QRect(20, 20, 200, 28), 0xABBA), 1);
    for (const char* name : {"English", "Deutsch", "Français"})
        combo.AddItem(QString::fromUtf8(name), 0, 7);
    // One call sets the shown text and posts one notice to the parent. The notice carries the
    // combo box's own id, not one of its inner list.
    combo.SelectItem(1);
    flush();
    EXPECT_EQ(combo.ShownText(), QStringLiteral("Deutsch"));
    EXPECT_EQ(parent.count(wm::Command, MakeWParam(0xABBA, 1)), 1);
    QString text;
    EXPECT_EQ(combo.GetSelection(&text, nullptr), 1);
    EXPECT_EQ(text, QStringLiteral("Deutsch"));

    // The list hangs below the combo box, 8 pixels in on each side, down to the parent's bottom - 16.
    const QRect list = combo.List().GetHandle()->geometry();
    // 200 - 2 * 8 = 184. For the height, the combo box ends at y = 20 + 28 = 48 and the list stops
    // 16 above the parent's bottom at 260, which leaves 196.
    EXPECT_EQ(list.width(), 184);
    EXPECT_EQ(list.height(), 260 - 16 - 48);
}

TEST_F(ListControls, ClickingTheComboBoxOpensAndClosesTheList)
{
    Host parent;
    KComboBox combo;
    ASSERT_EQ(combo.Create(parent.GetHandle(), QRect(20, 20, 200, 28), 0xABBA), 1);
    combo.AddItem(QStringLiteral("English"), 0, 0);

    sendMouse(combo.GetHandle(), QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(combo.GetLook(), KComboBox::Pressed);
    // The list opens on the release, not on the press. The press changes just the look.
    sendMouse(combo.GetHandle(), QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_EQ(combo.GetLook(), KComboBox::Hover);
    EXPECT_TRUE(combo.IsListOpened());
    EXPECT_TRUE(combo.List().GetHandle()->isVisible());
    // The list is a window of its own, so its position is in screen coordinates and the combo
    // box's lower left corner is mapped to the screen first. From there it sits 8 pixels in and 1
    // down.
    const QPoint expected = combo.GetHandle()->mapToGlobal(QPoint(0, 28)) + QPoint(8, 1);
    EXPECT_EQ(combo.List().GetHandle()->pos(), expected);

    // Pressed while open: the list closing does not clear the flag, so the release closes for good.
    sendMouse(combo.GetHandle(), QEvent::MouseButtonPress, QPoint(5, 5));
    SendWindowMessage(combo.GetHandle(), UM_LIST_CLOSED);
    EXPECT_TRUE(combo.IsListOpened());
    sendMouse(combo.GetHandle(), QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_FALSE(combo.IsListOpened());
}

// A dialog window that records the keys its controls leave to it.
class KeyHost : public Host {
public:
    // Takes key presses before the base class can drop them as events without a window message. Qt
    // offers a key that a widget ignores to its parent, so the keys recorded here are those the
    // combo box passed on.
    bool WindowProc(QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return Host::WindowProc(event);
        keys.push_back(static_cast<QKeyEvent*>(event)->key());
        return true;
    }
    std::vector<int> keys;
};

TEST_F(ListControls, ComboBoxLeavesTabEnterAndEscToTheDialog)
{
    KeyHost parent;
    KComboBox combo;
    ASSERT_EQ(combo.Create(parent.GetHandle(), QRect(20, 20, 200, 28), 0xABBA), 1);
    combo.AddItem(QStringLiteral("English"), 0, 0);

    // A second widget that can take the focus, so Tab has somewhere to go. It is declared after
    // its parent window and is destroyed first, which takes it off the parent's child list before
    // the parent deletes its children.
    QWidget next(parent.GetHandle());
    next.setFocusPolicy(Qt::StrongFocus);
    next.setGeometry(20, 60, 50, 20);
    next.show();
    // A widget gains the keyboard focus once its window is active, so the window is activated
    // before setFocus.
    QApplication::setActiveWindow(parent.GetHandle());
    combo.GetHandle()->setFocus();
    ASSERT_TRUE(combo.GetHandle()->hasFocus());

    // The first three keys must reach the dialog. A and Up stay with the combo box and must not
    // open the list either.
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_A, Qt::Key_Up})
        sendKey(combo.GetHandle(), key);
    EXPECT_EQ(parent.keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}));
    EXPECT_FALSE(combo.List().GetHandle()->isVisible());
    sendKey(combo.GetHandle(), Qt::Key_Tab);
    EXPECT_TRUE(next.hasFocus()) << "Tab did not move on";
    combo.GetHandle()->setFocus();
    sendKey(combo.GetHandle(), Qt::Key_Down);
    EXPECT_TRUE(combo.List().GetHandle()->isVisible()) << "Down opens the list";
    // Still the three keys from before: Tab and Down were used up and did not reach the dialog.
    EXPECT_EQ(parent.keys.size(), 3u);
}

TEST_F(ListControls, ClickAfterTheWindowWasActivatedClosesTheOpenList)
{
    Host parent;
    KComboBox combo;
    ASSERT_EQ(combo.Create(parent.GetHandle(), QRect(20, 20, 200, 28), 0xABBA), 1);
    combo.AddItem(QStringLiteral("English"), 0, 0);
    parent.GetHandle()->show();
    QApplication::setActiveWindow(parent.GetHandle());
    combo.GetHandle()->setFocus();
    sendMouse(combo.GetHandle(), QEvent::MouseButtonPress, QPoint(5, 5));
    sendMouse(combo.GetHandle(), QEvent::MouseButtonRelease, QPoint(5, 5));
    ASSERT_TRUE(combo.List().GetHandle()->isVisible());
    // Gives the open list the activation, so that taking it away again below is a real loss of
    // focus.
    QApplication::setActiveWindow(combo.List().GetHandle());

    // The click on the combo box activates its window first: the list loses the focus and the
    // combo box gets it back, then the press and the release arrive.
    QApplication::setActiveWindow(parent.GetHandle());
    EXPECT_TRUE(combo.GetHandle()->hasFocus());
    sendMouse(combo.GetHandle(), QEvent::MouseButtonPress, QPoint(5, 5));
    // Delivers what was posted between press and release, as a running event loop would. The
    // release must still treat the click as a closing one after that.
    flush();
    sendMouse(combo.GetHandle(), QEvent::MouseButtonRelease, QPoint(5, 5));
    flush();
    EXPECT_FALSE(combo.IsListOpened());
    EXPECT_FALSE(combo.List().GetHandle()->isVisible()) << "the click opened the list again";

    // The next click opens it.
    sendMouse(combo.GetHandle(), QEvent::MouseButtonPress, QPoint(5, 5));
    sendMouse(combo.GetHandle(), QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_TRUE(combo.List().GetHandle()->isVisible());
}

TEST_F(ListControls, ComboBoxWithoutSkinUsesTheStockBrushesByLook)
{
    SetResources(nullptr);
    Host parent;
    KComboBox combo;
    ASSERT_EQ(combo.Create(parent.GetHandle(), QRect(20, 20, 200, 28), 0xABBA), 1);
    // Takes a new picture on each call, so the colour belongs to the look at that moment. The spot
    // near the corner shows the background brush.
    const auto fill = [&combo] { return combo.GetHandle()->grab().toImage().pixelColor(2, 2); };
    EXPECT_EQ(fill(), QColor(0x80, 0x80, 0x80));
    sendMouse(combo.GetHandle(), QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(fill(), QColor(0x40, 0x40, 0x40)) << "pressed";
    sendMouse(combo.GetHandle(), QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_EQ(fill(), QColor(0xC0, 0xC0, 0xC0)) << "hover";
    EXPECT_TRUE(combo.GetHandle()->grab().save(
        testsupport::outputPath(QStringLiteral("installer/windows/combo-box-no-skin-hover.png"))));
    // Attaches the skin again, because the resource pointer is shared beyond this test.
    SetResources(&m_skin.resources());
}

TEST_F(ListControls, OpenListHasItsOnePixelBorder)
{
    Host parent;
    KComboBox combo;
    ASSERT_EQ(combo.Create(parent.GetHandle(), QRect(20, 20, 200, 28), 0xABBA), 1);
    combo.AddItem(QStringLiteral("English"), 0, 0);
    combo.SelectItem(0);
    combo.OpenList(0);
    flush();
    const QImage list = combo.List().GetHandle()->grab().toImage();
    const int right = list.width() - 1;
    const int bottom = list.height() - 1;
    // A corner and the middles of the top, left and bottom edges. The white pixel checked next,
    // one step in from the lower left corner, proves that the line is one pixel thick.
    for (const QPoint at : {QPoint(0, 0), QPoint(right / 2, 0), QPoint(0, bottom / 2), QPoint(right / 2, bottom)})
        EXPECT_EQ(list.pixelColor(at), QColor(Qt::black)) << at.x() << "," << at.y();
    EXPECT_EQ(list.pixelColor(1, bottom - 1), QColor(Qt::white)) << "inside the border";
}

TEST_F(ListControls, ComboBoxWithoutSkinPaintsGrey)
{
    SetResources(nullptr);
    Host parent;
    KComboBox combo;
    ASSERT_EQ(combo.Create(parent.GetHandle(), QRect(20, 20, 200, 28), 0xABBA), 1);
    // The picture is taken before any mouse event, so this is the brush of the resting look.
    const QImage shot = combo.GetHandle()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(0x80, 0x80, 0x80)) << "the stock gray brush";
    SetResources(&m_skin.resources());
}

TEST_F(ListControls, Screenshots)
{
    Host parent;
    KComboBox combo;
    ASSERT_EQ(combo.Create(parent.GetHandle(), QRect(20, 20, 200, 28), 0xABBA), 1);
    for (int index = 0; index < 20; ++index)
        combo.AddItem(QStringLiteral("Language %1").arg(index), 0, index);
    combo.SelectItem(3);
    combo.OpenList(3);
    flush();
    QCoreApplication::processEvents();

    const QImage list = combo.List().GetHandle()->grab().toImage();
    EXPECT_TRUE(list.save(testsupport::outputPath(QStringLiteral("installer/windows/list-box.png"))));
    // Row 3 fits on the first screen, so opening at it does not scroll. The spots below rely on
    // this, as they treat item numbers as row numbers on the screen.
    ASSERT_EQ(combo.List().TopRow(), 0);
    // Half a row height down lands inside the row even though the border is left out of the sum:
    // row 3 covers y = 48 to 62 and the spot is at 3 * 15 + 7 = 52.
    const auto rowSpot = [](int row) { return QPoint(2, row * KListBox::kRowHeight + KListBox::kRowHeight / 2); };
    EXPECT_EQ(list.pixelColor(rowSpot(3)), QColor(0xE5, 0xE5, 0xE5)) << "the selected row is not marked";
    EXPECT_EQ(list.pixelColor(rowSpot(0)), QColor(Qt::white)) << "an unselected row is marked";
    EXPECT_NE(list.pixelColor(list.width() - KListBox::kScrollBarWidth / 2, list.height() / 2), QColor(Qt::white))
        << "twenty items and no scroll bar";

    // The open combo box: the parent with the list drawn where it hangs.
    QImage open = parent.GetHandle()->grab().toImage();
    {
        QPainter painter(&open);
        // The list is a separate window, so a picture of the parent does not contain it. Its
        // screen position is mapped into the parent to draw it at the right place.
        painter.drawImage(parent.GetHandle()->mapFromGlobal(combo.List().GetHandle()->pos()), list);
    }
    EXPECT_TRUE(open.save(testsupport::outputPath(QStringLiteral("installer/windows/combo-box-open.png"))));
}
