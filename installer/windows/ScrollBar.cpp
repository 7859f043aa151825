// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/ScrollBar.h"

#include "installer/config/SkinImage.h"
#include "installer/windows/SkinDialog.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace {

// Draws a scroll bar from skin pictures and turns mouse input and scroll messages into a clamped
// position that is posted to the owner. Create blends the thumb pieces over the track once; layout
// sizes the thumb from page and span and assembles an image of it per look, which paint then only
// copies. Dragging, paging and messages all end in SetPosAndNotify, while a resize calls SetPos
// and stays silent. layout must run before SetPos whenever the range, page or size changes,
// because the thumb offset depends on the thumb length.
constexpr std::uint32_t kTrackImage = 759;
// Per look: top, filling, middle (grip), bottom.
constexpr std::uint32_t kPieceImages[3][4] = {{785, 779, 782, 776}, {783, 777, 780, 774}, {784, 778, 781, 775}};

// The looks are row numbers in kPieceImages, m_pieces and m_thumbs, so their order must match the
// rows above.
constexpr int kLookNormal = 0;
constexpr int kLookDragged = 1;
constexpr int kLookHover = 2;

// The piece blended over the track, or the plain piece when it cannot be blended.
QImage blendedPiece(CSkinImage* piece, const QImage& track)
{
    if (!piece)
        return {};
    if (!track.isNull()) {
        piece->SetBitmap(track, CSkinImage::Background, 0);
        if (piece->ComposeAt(CSkinImage::ComposeMode::Keep, 0, 0, 0, 0) > 0)
            return piece->GetBitmap(CSkinImage::Result, 0);
    }
    return piece->GetBitmap(CSkinImage::Picture, 0);
}

} // namespace

bool KScrollBar::Create(QWidget* ownerWindow, QWidget* parentWindow, const QRect& rect, int controlId,
                        bool horizontal)
{
    const QString className = QStringLiteral("KScrollBarClass");
    RegisterWindowClass({className, Qt::ArrowCursor, QColor(Qt::white)});
    m_owner = ownerWindow;
    m_controlId = controlId;
    m_horizontal = horizontal;
    if (!CreateWindowObject({className, QStringLiteral("KScrollBar"), WindowStyle::Child, true, false, rect,
                             parentWindow, controlId}))
        return false;
    // Without tracking, moves arrive only while a button is held and the hover look would never
    // start.
    GetHandle()->setMouseTracking(true);
    // Loaded before the pieces, which are blended over it.
    if (CSkinImage* track = SkinPicture(kTrackImage))
        m_trackImage = track->GetBitmap(CSkinImage::Picture, 0);
    for (int look = 0; look < kLooks; ++look)
        for (int piece = 0; piece < 4; ++piece)
            m_pieces[look][piece] = blendedPiece(SkinPicture(kPieceImages[look][piece]), m_trackImage);
    layout();
    return true;
}

int KScrollBar::clientLength() const
{
    return m_horizontal ? GetClientWidth() : GetClientHeight();
}

void KScrollBar::layout()
{
    // The whole client area is the fallback size, kept when a picture is missing or there is
    // nothing to divide by.
    m_thumbWidth = GetClientWidth();
    m_thumbHeight = GetClientHeight();
    bool allImages = !m_trackImage.isNull();
    for (const auto& look : m_pieces)
        for (const QImage& piece : look)
            allImages = allImages && !piece.isNull();
    if (!allImages || m_page + m_span == 0)
        return;
    // The share of the content that is visible: page 50 with span 150 gives 0.25, so a bar 200
    // high gets a thumb of 50.
    const double ratio = static_cast<double>(m_page) / (m_page + m_span);
    m_track = m_trackImage.scaled(GetClientWidth(), GetClientHeight());
    if (m_horizontal) {
        m_thumbWidth = static_cast<int>(ratio * GetClientWidth());
    } else {
        m_thumbHeight = static_cast<int>(ratio * GetClientHeight());
        const auto& normal = m_pieces[kLookNormal];
        // Room for both ends and one filling piece, so that a very long range does not shrink the
        // thumb until its ends overlap.
        const int least = normal[0].height() + normal[3].height() + normal[1].height();
        if (m_thumbHeight < least || m_thumbHeight > GetClientHeight())
            m_thumbHeight = least;
    }
    // The looks share one thumb height, so all of them are rebuilt together.
    for (int look = 0; look < kLooks; ++look)
        buildThumb(look);
}

void KScrollBar::buildThumb(int look)
{
    const auto& [top, filling, middle, bottom] = m_pieces[look];
    QImage thumb(GetClientWidth(), m_thumbHeight, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the pieces need not cover all of it.
    thumb.fill(Qt::white);
    QPainter painter(&thumb);
    painter.drawImage(0, 0, top);
    painter.drawImage(0, m_thumbHeight - bottom.height(), bottom);
    // The filling is stretched between the ends only when the grip leaves some of it visible. With
    // ends of 5, a grip of 10 and a height of 50, it covers 5 to 45 and the grip starts at 20.
    if (top.height() + middle.height() + bottom.height() < m_thumbHeight)
        painter.drawImage(QRect(0, top.height(), filling.width(), m_thumbHeight - top.height() - bottom.height()),
                          filling);
    painter.drawImage(0, (m_thumbHeight - middle.height()) / 2, middle);
    m_thumbs[look] = thumb;
}

void KScrollBar::SetRange(int minimum, int maximum)
{
    // A range of 0 to 0 becomes 0 to 1. The two ends then always differ, so m_span cannot be 0
    // when SetPos divides by it.
    if (maximum <= minimum)
        maximum = minimum + 1;
    m_minimum = minimum;
    m_maximum = maximum;
    m_span = std::abs(minimum) + std::abs(maximum);
    layout();
    // The old position may lie outside the new range; this clamps it and tells the owner.
    SetPosAndNotify(m_position);
}

void KScrollBar::SetPos(int position)
{
    m_position = std::clamp(position, m_minimum, m_maximum);
    // Maps the position to the pixels the thumb can travel. In a range of 0 to 100, position 25 on
    // a bar of 220 with a thumb of 20 gives 25 * 200 / 100 = 50. Multiplying first keeps the
    // fraction.
    m_thumbOffset = (m_position - m_minimum) * (clientLength() - ThumbLength()) / m_span;
    Invalidate();
}

void KScrollBar::notify(int code)
{
    if (m_owner)
        PostWindowMessage(m_owner, m_horizontal ? wm::HScroll : wm::VScroll, MakeWParam(code, m_position),
                          reinterpret_cast<qintptr>(GetHandle()));
}

void KScrollBar::SetPosAndNotify(int position)
{
    SetPos(position);
    notify(SB_THUMBPOSITION);
}

void KScrollBar::PageStep(bool forward)
{
    // May overshoot; SetPos clamps it, so position 95 plus a page of 10 ends at 100 in a range of
    // 0 to 100.
    SetPosAndNotify(m_position + (forward ? m_page : -m_page));
    notify(SB_THUMBPOSITION);
}

void KScrollBar::paint()
{
    QPainter painter(GetHandle());
    if (m_track.isNull())
        painter.fillRect(GetHandle()->rect(), Qt::black);
    else
        painter.drawImage(0, 0, m_track);
    // The assembled images are drawn only for a vertical bar; a horizontal thumb is a plain
    // rectangle.
    if (m_horizontal) {
        painter.fillRect(QRect(m_thumbOffset, 0, m_thumbWidth, m_thumbHeight), Qt::white);
    } else if (m_thumbs[m_look].isNull()) {
        painter.fillRect(QRect(0, m_thumbOffset, m_thumbWidth, m_thumbHeight), Qt::white);
    } else {
        painter.drawImage(0, m_thumbOffset, m_thumbs[m_look]);
    }
}

int KScrollBar::pointerAlong(QPoint point) const
{
    return m_horizontal ? point.x() : point.y();
}

void KScrollBar::mousePress(QPoint point)
{
    const QRect thumb = m_horizontal ? QRect(m_thumbOffset, 0, m_thumbWidth, m_thumbHeight)
                                     : QRect(0, m_thumbOffset, m_thumbWidth, m_thumbHeight);
    if (!thumb.contains(point) || m_dragging) {
        // The press missed the thumb, so a point beyond the thumb's start is also beyond its end
        // and means forward.
        PageStep(pointerAlong(point) > m_thumbOffset);
        return;
    }
    // The grab keeps moves and the release coming when the pointer leaves the narrow bar during a
    // drag.
    GetHandle()->grabMouse();
    notify(SB_THUMBTRACK);
    m_dragging = true;
    m_look = kLookDragged;
    Invalidate();
}

void KScrollBar::mouseMove(QPoint point)
{
    if (m_dragging) {
        const int free = clientLength() - ThumbLength();
        // Half the thumb length is taken off so that the thumb's centre follows the pointer. In a
        // range of -50 to 50 with 200 free pixels and a thumb of 20, pointer 120 gives offset 110,
        // then 110 * 100 / 200 - 50 = 5.
        const int offset = std::max(0, pointerAlong(point) - ThumbLength() / 2);
        const int position = free < 1 ? offset * m_span - std::abs(m_minimum)
                                      : std::min(offset, free) * m_span / free - std::abs(m_minimum);
        SetPosAndNotify(position);
        return;
    }
    if (m_look == kLookNormal) {
        // The grab is what lets the bar see the pointer leave: the next move outside the rectangle
        // ends the hover look and releases the mouse.
        GetHandle()->grabMouse();
        m_look = kLookHover;
        Invalidate();
    } else if (m_look == kLookHover && !GetHandle()->rect().contains(point)) {
        GetHandle()->releaseMouse();
        m_look = kLookNormal;
        Invalidate();
    }
}

void KScrollBar::mouseRelease()
{
    // A press that only paged started no drag, so its release must leave the look and the hover
    // grab alone.
    if (!m_dragging)
        return;
    m_look = kLookNormal;
    m_dragging = false;
    GetHandle()->releaseMouse();
    notify(SB_THUMBPOSITION);
    Invalidate();
}

bool KScrollBar::handleMessage(WindowMessage& message)
{
    switch (message.Message()) {
    case wm::SbmSetPos:
        SetPosAndNotify(static_cast<int>(message.WParam()));
        break;
    case wm::SbmSetRange:
        SetRange(static_cast<int>(message.WParam()), static_cast<int>(message.LParam()));
        break;
    case wm::SbmSetScrollInfo:
        // A payload of another type is ignored, yet the message still counts as handled.
        if (const auto* info = dynamic_cast<const ScrollInfo*>(message.Payload())) {
            if (info->mask & SIF_RANGE)
                SetRange(info->minimum, info->maximum);
            if (info->mask & SIF_PAGE) {
                m_page = info->page;
                // Same range, new page: this resizes the thumb and places it again.
                SetRange(m_minimum, m_maximum);
            }
            // Applied last, so the position is clamped to the range from the same message.
            if (info->mask & SIF_POS)
                SetPosAndNotify(info->position);
        }
        break;
    default:
        return false;
    }
    return true;
}

bool KScrollBar::WindowProc(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
        paint();
        return true;
    case QEvent::Resize:
        layout();
        // A resize moves the thumb in pixels but not the position, so the owner is not notified.
        SetPos(m_position);
        return true;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            mousePress(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseMove:
        mouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        mouseRelease();
        return true;
    default:
        break;
    }
    WindowMessage* message = WindowMessage::From(event);
    return message && handleMessage(*message);
}
