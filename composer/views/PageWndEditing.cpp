// SPDX-License-Identifier: GPL-3.0-or-later
// The strip under the mouse: hit zones, cursors, moving and resizing bars, dragging out.
#include "composer/views/PageWnd.h"

#include "composer/views/StripHost.h"
#include "composer/views/internal/StripElements.h"
#include "message/document/MMSController.h"

#include <QDir>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <algorithm>
#include <array>

using namespace stripelements;
using namespace stripgeometry;

// --- hit testing

StripHitZone CPageWnd::HitTest(QPoint point)
{
    // Besides returning the zone, this sets m_dragTarget, which the drag and selection code reads
    // afterwards. An empty target means that the zone belongs to the container itself. The point
    // has to be logical.
    m_dragTarget.reset();
    if (m_thumbnailHit.contains(point))
        return StripHitZone::Thumbnail;
    const int begin = GetBeginOffset();
    const bool inLeftGrip = point.x() >= begin && point.x() < begin + kContainerGrip;
    if (point.y() >= m_header.top() && point.y() < m_header.top() + m_header.height()) {
        if (isTopLevel())
            return StripHitZone::None;
        if (inLeftGrip)
            return StripHitZone::LeftEdge;
    } else {
        // Bars are placed relative to the content origin, so the point is shifted before the
        // search. A bar under the point wins over the container's own grips, which are tested only
        // when no bar is hit.
        if (const auto index = BarAt(barRects(), stacking(), point - GetContentOrigin())) {
            m_dragTarget = index;
            return BarZone(barRect(*index), point.x());
        }
        if (isTopLevel())
            return StripHitZone::None;
        if (inLeftGrip)
            return StripHitZone::LeftEdge;
    }
    if (point.x() > width() - kContainerGrip)
        return StripHitZone::RightEdge;
    const bool inBand = point.y() >= 0 && point.y() < m_header.height();
    // What remains of the header band is the container's body, from which it can be dragged out;
    // empty space below the band is no zone.
    return inBand ? StripHitZone::Body : StripHitZone::None;
}

// Repeats the order of HitTest without calling it, so that hovering leaves m_dragTarget and
// m_dragMode alone. A change to the zones there has to be made here too, or the cursor will
// promise another action than the press starts.
void CPageWnd::SetCursorForPoint(QPoint point)
{
    if (m_thumbnailHit.contains(point)) {
        setCursor(ThumbnailCursor(m_host));
        return;
    }
    const bool inBand = point.y() < m_header.height();
    if (!inBand) {
        if (const auto index = BarAt(barRects(), stacking(), point - GetContentOrigin())) {
            const QRect bar = barRect(*index);
            // QRect::right() is the last pixel inside, so the 1 makes the edge exclusive. For a
            // bar from 100 to 150 and a grip of 4, the arrow shows from 104 to 146 and the resize
            // cursor outside that.
            const bool inside = point.x() >= bar.left() + kEdgeGrip && point.x() <= bar.right() + 1 - kEdgeGrip;
            setCursor(inside ? Qt::ArrowCursor : Qt::SizeHorCursor);
            return;
        }
    }
    if (isTopLevel()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const int begin = GetBeginOffset();
    const bool edge = (point.x() >= begin && point.x() < begin + kContainerGrip) || point.x() > width() - kContainerGrip;
    setCursor(edge ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

CElement* CPageWnd::GetInsertAnchor(QPoint point) const
{
    const auto index = InsertAnchor(barRects(), stacking(), point - GetContentOrigin());
    // The index refers to m_bars, since barRects yields its rectangles in the same order.
    return index ? m_bars[std::size_t(*index)].element : nullptr;
}

// --- mouse editing

void CPageWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = logical(event->position().toPoint());
    SetCursorForPoint(point);
    // Has to come before the selection code below, which reads the target that HitTest leaves
    // behind.
    m_dragMode = HitTest(point);
    // A 3 by 3 square around the press is the dead zone: pressed at x 50, it covers 49 to 51, and
    // the drag starts once the pointer reaches 52 or 48.
    if (m_dragMode == StripHitZone::Body)
        m_dragStart = QRect(point - QPoint(1, 1), QSize(3, 3));
    if (!isTopLevel()) {
        setFocus(Qt::MouseFocusReason);
        if (CMMSController* doc = document()) {
            ClearSelectionMarks();
            CElement* item = nullptr;
            if (m_dragTarget) {
                m_bars[std::size_t(*m_dragTarget)].selected = true;
                item = m_bars[std::size_t(*m_dragTarget)].element;
            }
            // A null item selects the container alone, as happens when the press missed every bar.
            doc->SetSelection(m_container, item);
            update();
        }
    }
}

void CPageWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = logical(event->position().toPoint());
    // Given in global coordinates because each strip that relays it has its own origin.
    emit rulerMark(event->globalPosition().toPoint().x());
    // No button is checked for the edges: the mode is set by a left press and lasts until a
    // release.
    if (m_dragMode == StripHitZone::LeftEdge || m_dragMode == StripHitZone::RightEdge) {
        OnDragMove(point);
    } else if (m_dragMode == StripHitZone::Body && (event->buttons() & Qt::LeftButton)) {
        if (!m_dragStart.contains(point))
            DragOut();
    } else {
        SetCursorForPoint(point);
    }
}

void CPageWnd::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = logical(event->position().toPoint());
    SetCursorForPoint(point);
    // The press decides: releasing elsewhere still opens the page if the press was on the
    // thumbnail.
    if (m_dragMode == StripHitZone::Thumbnail && m_container)
        emit editPage(m_container);
    m_dragMode = StripHitZone::None;
}

void CPageWnd::SetElementTime(CElement* element, int left, int right)
{
    if (!element)
        return;
    // The empty value clears the duration, so that begin and end alone fix the time. If the scale
    // maps pixels 30 and 90 to 300 and 900 ms, the element runs from 300 to 900 with no duration
    // of its own.
    const std::array<std::pair<TimeAttribute, TimeValue>, 3> times{{
        {TimeAttribute::Begin, Milliseconds(m_scale.toMilliseconds(left))},
        {TimeAttribute::End, Milliseconds(m_scale.toMilliseconds(right))},
        {TimeAttribute::Dur, TimeValue{}},
    }};
    // A drag that could not move or stretch the bar leaves the message as it was.
    const bool changed = std::any_of(times.begin(), times.end(),
                                     [element](const auto& time) { return timeOf(*element, time.first) != time.second; });
    for (const auto& [id, value] : times)
        element->SetTime(id, value);
    if (CMMSController* doc = document(); doc && changed)
        doc->SetModifiedFlag(true);
}

void CPageWnd::OnDragMove(QPoint point)
{
    if (stacking() == Stacking::Rows)
        DragRows(point);
    else
        DragSlots(point);
}

void CPageWnd::DragRows(QPoint point)
{
    const int begin = GetBeginOffset();
    if (!m_dragTarget) {
        DragContainer(point.x());
        return;
    }
    CPageElement& bar = m_bars[std::size_t(*m_dragTarget)];
    // Bars in rows are measured from the container's begin, so the pointer and the limit are
    // shifted by it. With a begin of 40 and a width of 300, a pointer at 140 becomes 100 and the
    // limit 260.
    const Span span = DragBar(m_dragMode, {bar.rect.left(), bar.rect.right() + 1}, point.x() - begin,
                              width() - begin);
    SetElementTime(bar.element, span.left, span.right);
    RequestRelayout();
}

void CPageWnd::DragSlots(QPoint point)
{
    const int begin = GetBeginOffset();
    const int childrenWidth = isTopLevel() ? 0 : GetChildrenExtent().width();
    if (!m_dragTarget) {
        if (!isTopLevel())
            DragContainer(point.x());
        return;
    }
    const int index = *m_dragTarget;
    CPageElement& bar = m_bars[std::size_t(index)];
    // A bar's rectangle is relative to its slot, so the difference is the slot's left edge in the
    // strip. A bar drawn at 220 with its own left at 20 has its slot at 200, and a pointer at 250
    // counts as 50.
    const int slot = barRect(index).left() - bar.rect.left();
    const int right = bar.rect.right() + 1;
    // The bar may grow by the space the children leave free: with a width of 400, a begin of 40,
    // children of 300 and a right edge of 80, the limit is 80 + 60 = 140. The top-level strip
    // counts its children as 0, which lets a page grow by the full width.
    const int limit = childrenWidth < width() ? right + (width() - begin - childrenWidth) : right;
    const Span span = DragBar(m_dragMode, {bar.rect.left(), right}, point.x() - slot, limit);
    SetElementTime(bar.element, span.left, span.right);
    RequestRelayout();
}

void CPageWnd::DragContainer(int p)
{
    // The container is itself a bar in the parent strip, so the parent's stacking picks the rule,
    // not this strip's own. The children's width goes along to both rules.
    const bool parentRows = m_parentStrip && m_parentStrip->stacking() == Stacking::Rows;
    const Span current{GetBeginOffset(), width()};
    const int childrenWidth = GetChildrenExtent().width();
    const Span span = parentRows ? DragRowContainer(m_dragMode, current, p, childrenWidth)
                                 : DragSlotContainer(m_dragMode, current, p, childrenWidth);
    SetElementTime(m_container, span.left, span.right);
    RequestRelayout();
}

void CPageWnd::RequestRelayout()
{
    // A changed time can alter the size of the strips around this one, so the layout starts from
    // the top. Being queued, it runs after the mouse handler has returned, and GetExtent and its
    // kin give the old layout until then.
    CPageWnd* top = this;
    while (top->m_parentStrip)
        top = top->m_parentStrip;
    QMetaObject::invokeMethod(top, [top] { top->Relayout(); }, Qt::QueuedConnection);
}

void CPageWnd::RequestRebuild()
{
    // Queued: the rebuild deletes strips, this one among them, whose handler is still running.
    CPageWnd* top = this;
    while (top->m_parentStrip)
        top = top->m_parentStrip;
    // The flag lives on the top-level strip, so requests from any strip below it before the queued
    // call runs end in a single rebuild.
    if (top->m_rebuildQueued)
        return;
    top->m_rebuildQueued = true;
    QMetaObject::invokeMethod(top, [top] {
        // Cleared before the views are told, so that a request made during the rebuild queues
        // another one instead of being lost.
        top->m_rebuildQueued = false;
        if (CMMSController* doc = top->document())
            doc->NotifyViews(nullptr, UpdateHint::PageEdited, nullptr);
    }, Qt::QueuedConnection);
}

// --- dragging out

void CPageWnd::DragOut()
{
    // Ended before the drag starts, so that a later mouse move cannot start a second drag even if
    // no release reaches this strip.
    m_dragMode = StripHitZone::None;
    CMMSController* doc = document();
    // Without a target the press was on the header band, and the whole container is dragged.
    CElement* element = m_dragTarget ? m_bars[std::size_t(*m_dragTarget)].element : m_container;
    if (!doc || !element)
        return;
    const QByteArray block = doc->CopySelectionToGlobal(*element);
    if (block.isEmpty())
        return;
    auto mime = std::make_unique<QMimeData>();
    mime->setData(m_host.privateFormat(), block);
    const QList<QUrl> files = filesForDragOut(*element, m_host);
    if (!files.isEmpty())
        mime->setUrls(files);
    // For targets that take only text: a text element gives its content, any other its label.
    mime->setText(element->GetKind() == ElementKind::Text ? element->GetText()
                                                          : elementLabel(m_host, *element, std::nullopt));
    // The drag may rebuild the strips; nothing of this one is used after it.
    StripHost& host = m_host;
    // After a move within the composer the strips still show the old order, as MoveElementToPoint
    // asks for no rebuild; the refresh command brings them up to date.
    if (host.runDrag(this, std::move(mime)) == Qt::MoveAction)
        host.mainWindowCommand(stripids::kRefreshCommand);
}
