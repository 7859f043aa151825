// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/ListBox.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Keeps the items in a vector and shows a stretch of them, starting at m_topRow, in a popup with
// its own scroll bar. Choices by key or mouse go through SelectItem, which stores the index and
// posts a command to the owner. Scrolling changes only m_topRow. Selection and hover are indices
// into the whole list, while RowFromPoint counts from the top visible row, so its callers add
// m_topRow.
const QColor kSelectionColour(0xE5, 0xE5, 0xE5);
constexpr int kBorder = 3;
constexpr int kWindowBorder = 1;
constexpr int kTextIndent = 6;

} // namespace

KListBox::KListBox()
    : m_font(QFontDatabase::systemFont(QFontDatabase::GeneralFont))
{
}

bool KListBox::Create(QWidget* ownerWindow, const QRect& rect, int controlId)
{
    const QString className = QStringLiteral("KListBoxClass");
    RegisterWindowClass({className, Qt::ArrowCursor, QColor(Qt::white)});
    m_owner = ownerWindow;
    m_controlId = controlId;
    if (!CreateWindowObject({className, QStringLiteral("KListBox"), WindowStyle::Popup, false, false, rect,
                             ownerWindow, controlId}))
        return false;
    // Without tracking, move events arrive only while a button is held, and the hover row would
    // not follow the pointer.
    GetHandle()->setMouseTracking(true);
    // The list needs the focus for its keys, and losing it is what closes the popup.
    GetHandle()->setFocusPolicy(Qt::StrongFocus);
    m_scrollBar.Create(GetHandle(), GetHandle(), scrollBarRect(), kScrollBarId, false);
    m_scrollBar.Hide();
    return true;
}

// A client area of 224 x 60 gives a bar at (212, 1), 11 wide and 58 high.
QRect KListBox::scrollBarRect() const
{
    // Inside the window's one-pixel border, along its right edge.
    return QRect(GetClientWidth() - kWindowBorder - kScrollBarWidth, kWindowBorder, kScrollBarWidth,
                 GetClientHeight() - 2 * kWindowBorder);
}

int KListBox::GetVisibleRows() const
{
    // Counts whole rows only: a height of 60 gives (60 - 6) / 15 = 3.
    return (GetClientHeight() - 2 * kBorder) / kRowHeight;
}

int KListBox::RowFromPoint(QPoint point) const
{
    const QRect inner = QRect(0, 0, GetClientWidth(), GetClientHeight()).adjusted(kBorder, kBorder, -kBorder, -kBorder);
    // Points on the border give -1. Inside, y = 17 is row 0 and y = 18 is row 1, counted from the
    // top visible row.
    return inner.contains(point) ? (point.y() - kBorder) / kRowHeight : -1;
}

void KListBox::showScrollRange()
{
    auto info = std::make_unique<ScrollInfo>();
    info->mask = SIF_RANGE | SIF_PAGE;
    // The maximum is the highest top row, not the last item: 10 items with 3 visible give 7.
    // Callers check overflows() first, so it is positive.
    info->maximum = Count() - GetVisibleRows();
    info->page = GetVisibleRows();
    SendWindowMessage(m_scrollBar.GetHandle(), wm::SbmSetScrollInfo, 1, 0, std::move(info));
    m_scrollBar.Show();
}

int KListBox::AddItem(const QString& text, int value, int data)
{
    m_items.push_back({value, text, data});
    // Items may be added before the window exists; the range is then first set by a Resize.
    if (GetHandle() && overflows() && m_scrollBar.GetHandle())
        showScrollRange();
    return Count() - 1;
}

int KListBox::GetSelection(QString* textOut, int* dataOut) const
{
    // With no valid selection the outputs are left untouched, so callers should initialise them.
    if (m_selected >= 0 && m_selected < Count()) {
        if (textOut)
            *textOut = m_items[m_selected].text;
        if (dataOut)
            *dataOut = m_items[m_selected].data;
    }
    return m_selected;
}

void KListBox::SelectItem(int row)
{
    // A row out of range is ignored and not reported. Selecting the current row again does report
    // it.
    if (row < 0 || row >= Count())
        return;
    m_selected = row;
    repaintItems();
    if (m_owner)
        PostWindowMessage(m_owner, wm::Command, MakeWParam(m_controlId, kListNotifySelection),
                          reinterpret_cast<qintptr>(GetHandle()));
}

int KListBox::SetCurrent(int row)
{
    if (row >= 0 && row < Count()) {
        m_selected = row;
        // Scrolls the row into view first; SelectItem then does the reporting. A row out of range
        // changes nothing, and the old selection is returned.
        EnsureVisible(row);
        SelectItem(row);
    }
    return m_selected;
}

void KListBox::EnsureVisible(int row)
{
    // Scrolls by the smallest amount needed: with 3 rows visible from 0, row 5 makes the top row
    // 3, so 3 to 5 show.
    if (row < m_topRow)
        m_topRow = row;
    else if (row >= m_topRow + GetVisibleRows())
        m_topRow = row - GetVisibleRows() + 1;
    SendWindowMessage(m_scrollBar.GetHandle(), wm::SbmSetPos, static_cast<quintptr>(m_topRow), 1);
    repaintItems();
}

void KListBox::repaintItems()
{
    if (!GetHandle())
        return;
    // Leaves out the scroll bar's strip, which these changes do not affect.
    const int right = overflows() ? GetClientWidth() - kScrollBarWidth : GetClientWidth();
    GetHandle()->update(QRect(0, 0, right, GetClientHeight()));
}

void KListBox::paint()
{
    QPainter painter(GetHandle());
    painter.fillRect(GetHandle()->rect(), Qt::white);
    painter.setFont(m_font);
    const int free = m_scrollBar.GetHandle() && m_scrollBar.GetHandle()->isVisible() ? m_scrollBar.GetClientWidth() : 0;
    // Goes on to the bottom edge, so a last row that fits only in part is drawn too, though
    // GetVisibleRows() does not count it.
    for (int row = m_topRow, y = 0; row < Count() && y < GetClientHeight(); ++row, y += kRowHeight) {
        const QRect rowRect(0, y, GetClientWidth() - free, kRowHeight);
        if (row == m_selected || row == m_hoverRow)
            painter.fillRect(rowRect, kSelectionColour);
        painter.setPen(Qt::black);
        painter.drawText(rowRect.adjusted(kTextIndent, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine,
                         m_items[row].text);
    }
    // The popup's window border.
    painter.setPen(Qt::black);
    painter.drawRect(GetHandle()->rect().adjusted(0, 0, -1, -1));
}

void KListBox::choose(int row)
{
    // A negative row closes the list and keeps the selection.
    if (row >= 0)
        SelectItem(row);
    Hide();
    if (m_owner)
        m_owner->setFocus();
}

void KListBox::keyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With nothing selected the first row is taken. In an empty list SelectItem rejects row 0
        // and the popup just closes.
        choose(m_selected < 0 ? 0 : m_selected);
        return;
    case Qt::Key_Up:
        if (m_selected > 0) {
            // The hover row is painted like the selection, so it is cleared to leave one
            // highlighted row.
            m_hoverRow = -1;
            SetCurrent(m_selected - 1);
        }
        return;
    case Qt::Key_Down:
        // From no selection (-1) this goes to row 0; in an empty list -1 < -1 is false and nothing
        // happens. The list stays open, yet each step is reported to the owner.
        if (m_selected < Count() - 1) {
            m_hoverRow = -1;
            SetCurrent(m_selected + 1);
        }
        return;
    default:
        return;
    }
}

void KListBox::scroll(int code, int position)
{
    const int visible = GetVisibleRows();
    switch (code) {
    case SB_LINEUP:
        m_topRow = std::max(0, m_topRow - 1);
        break;
    case SB_LINEDOWN:
        if (m_topRow + visible < Count())
            ++m_topRow;
        break;
    case SB_PAGEUP:
        m_topRow = std::max(0, m_topRow - visible);
        break;
    case SB_TOP:
        m_topRow = 0;
        break;
    case SB_PAGEDOWN:
        // Stops at the last full page: with 10 items, 3 visible and top row 6, the result is
        // min(9, 7) = 7.
        m_topRow = std::min(m_topRow + visible, Count() - visible);
        break;
    case SB_BOTTOM:
        m_topRow = Count() - visible;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        m_topRow = position;
        break;
    default:
        break;
    }
    // Fewer items than rows would otherwise give a negative top row.
    m_topRow = std::max(0, m_topRow);
    repaintItems();
}

bool KListBox::mouseMove(QPoint point)
{
    const int row = RowFromPoint(point);
    const int hover = row < 0 ? -1 : row + m_topRow;
    // Moving within one row returns false, which spares WindowProc a repaint.
    if (hover == m_hoverRow)
        return false;
    m_hoverRow = hover;
    return true;
}

bool KListBox::WindowProc(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
        paint();
        return true;
    case QEvent::Resize:
        // The bar is placed before the overflow test, since a new height changes both its length
        // and the number of visible rows.
        m_scrollBar.SetLogicalGeometry(scrollBarRect());
        if (overflows())
            showScrollRange();
        else
            m_scrollBar.Hide();
        return true;
    case QEvent::FocusOut:
        // The owner is told of the closing here, separately from any selection command.
        if (m_owner)
            PostWindowMessage(m_owner, UM_LIST_CLOSED);
        Hide();
        return true;
    case QEvent::KeyPress:
        keyDown(static_cast<QKeyEvent*>(event)->key());
        return true;
    case QEvent::MouseMove:
        if (mouseMove(static_cast<QMouseEvent*>(event)->position().toPoint()))
            repaintItems();
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const int row = RowFromPoint(static_cast<QMouseEvent*>(event)->position().toPoint());
        // A release on the border passes -1 and closes the list without a choice.
        choose(row < 0 ? -1 : row + m_topRow);
        return true;
    }
    case QEvent::Leave:
        m_hoverRow = -1;
        repaintItems();
        return true;
    default:
        break;
    }
    WindowMessage* message = WindowMessage::From(event);
    if (!message || message->Message() != wm::VScroll)
        return false;
    // The low word is the scroll code; the bits above it carry the thumb position, which scroll()
    // uses only for the two thumb codes.
    scroll(static_cast<int>(message->WParam() & 0xFFFF), static_cast<int>(message->WParam() >> 16));
    return true;
}
