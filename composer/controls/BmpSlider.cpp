// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/BmpSlider.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// Blends a thumb over a track image and turns presses, drags and page steps into a position. Range
// changes, steps, drags and stretches all end in SetPos, which clamps the position, derives the
// thumb's pixel offset, repaints and queues the message. LoadBitmaps goes before Create, because
// the window takes its size from the track. The thumb offset is recomputed only in SetPos, from
// the bitmap sizes at that moment.
CBmpSlider::CBmpSlider()
{
    // Qt does not erase behind the widget, so paintEvent has to cover the track area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

void CBmpSlider::LoadBitmaps(const ResourceModule* module, std::uint32_t thumb, std::uint32_t track,
                             std::uint32_t background)
{
    m_thumb = CKBitmapUtil();
    m_thumb.KLoadBitmap(module, thumb);
    m_thumbSize = QSize(m_thumb.GetBitmapWidth(), m_thumb.GetBitmapHeight());

    CKBitmapUtil trackImages;
    const QImage* image = trackImages.KLoadBitmap(module, track);
    const QImage* mask = trackImages.GetBitmapHandle(BitmapType::Mask);
    m_track = image && mask
        ? BlendThroughMask(*mask, CreateSolidBitmap(background, image->width(), image->height()),
                           *image)
        : QImage();
    resize(m_track.size());
    update();
}

void CBmpSlider::Create(QWidget* parent, unsigned id, const QRect& rect, bool horizontal)
{
    m_horizontal = horizontal;
    m_id = id;
    setParent(parent);
    setGeometry(QRect(rect.topLeft(), m_track.size()));
    m_created = true;
    show();
}

QRect CBmpSlider::thumbRect() const
{
    return QRect(m_thumbOffset, m_thumbSize);
}

void CBmpSlider::post(int message)
{
    if (!m_created)
        return;
    // The position is captured now and delivered later, so a BEGIN queued before SetPos still
    // carries the old position. With `this` as context, Qt drops the call if the slider is
    // destroyed first.
    QMetaObject::invokeMethod(
        this, [this, message, position = m_pos] { emit sliderMessage(message, position, m_id); },
        Qt::QueuedConnection);
}

void CBmpSlider::SetRange(int minimum, int maximum)
{
    // Keeps the span at least 1, because SetPos divides by it: SetRange(5, 5) gives 4 to 5.
    if (minimum >= maximum)
        minimum = maximum - 1;
    m_min = minimum;
    m_max = maximum;
    m_span = maximum - minimum;
    SetPos(m_pos);
}

void CBmpSlider::SetPos(int position)
{
    // With range 0 to 100, a 220 pixel track and a 20 pixel thumb, position 25 puts the thumb at
    // 25 * 200 / 100 = 50. Once created, the slider sends the message even if the position did not
    // change.
    m_pos = std::max(std::min(position, m_max), m_min);
    const int offset = static_cast<int>(static_cast<double>(m_pos - m_min)
                                        * (trackLength() - thumbLength()) / m_span);
    m_thumbOffset = m_horizontal ? QPoint(offset, 0) : QPoint(0, offset);
    if (!m_created)
        return;
    update();
    post(UM_SLIDER_POS);
}

void CBmpSlider::Step(bool forward, bool notify)
{
    if (notify)
        post(UM_SLIDER_BEGIN);
    SetPos(forward ? m_pos + m_page : m_pos - m_page);
    if (notify)
        post(UM_SLIDER_END);
}

void CBmpSlider::SetLength(int length)
{
    if (m_track.isNull() || length <= 0)
        return;
    // A 100 pixel track set to 160 keeps ends of 33 and stretches its middle to 94. The result
    // replaces m_track, so a later call starts from the stretched image.
    const int third = trackLength() / 3;
    const int middle = std::max(0, length - 2 * third);
    const QSize size = m_horizontal ? QSize(length, m_track.height()) : QSize(m_track.width(), length);
    QImage stretched(size, QImage::Format_RGB32);
    if (stretched.isNull())
        return;
    // A band across the track, from `from` along the axis, `length` pixels long.
    const auto part = [this](int from, int extent) {
        return m_horizontal ? QRect(from, 0, extent, m_track.height())
                            : QRect(0, from, m_track.width(), extent);
    };
    QPainter painter(&stretched);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(part(0, third), m_track, part(0, third));
    painter.drawImage(part(third, middle), m_track, part(third, third));
    painter.drawImage(part(length - third, third), m_track, part(2 * third, third));
    painter.end();
    m_track = stretched;
    resize(m_track.size());
    SetPos(m_pos);
}

void CBmpSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage* thumb = m_thumb.GetBitmapHandle();
    const QImage* mask = m_thumb.GetBitmapHandle(BitmapType::Mask);
    const QImage blended = thumb && mask
        ? BlendThroughMaskRect(*mask, m_track, *thumb, m_thumbOffset.x(), m_thumbOffset.y())
        : QImage();
    if (blended.isNull()) {
        painter.drawImage(QPoint(0, 0), m_track);
        return;
    }
    const QRect under = thumbRect();
    // The track is drawn only on either side of the thumb: for a thumb at 50 to 69 on 220 pixels,
    // 50 before it and 150 from 70 on.
    const QRect before = m_horizontal ? QRect(0, 0, under.left(), m_track.height())
                                      : QRect(0, 0, m_track.width(), under.top());
    const QRect after = m_horizontal
        ? QRect(under.right() + 1, 0, m_track.width() - under.right() - 1, m_track.height())
        : QRect(0, under.bottom() + 1, m_track.width(), m_track.height() - under.bottom() - 1);
    painter.drawImage(before.topLeft(), m_track, before);
    painter.drawImage(after.topLeft(), m_track, after);
    painter.drawImage(under.topLeft(), blended);
}

void CBmpSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_input)
        return;
    const QPoint point = event->position().toPoint();
    if (thumbRect().contains(point) && !m_dragging) {
        // The press grabs the mouse, so the drag follows it outside the track.
        post(UM_SLIDER_BEGIN);
        m_dragging = true;
        return;
    }
    Step(along(point) > thumbAlong(), true);
}

void CBmpSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_input || !m_dragging)
        return;
    const int point = along(event->position().toPoint());
    const int half = thumbLength() / 2;
    if (point == thumbAlong() + half)
        return;
    const int offset = std::max(0, point - half);
    // Without travel for the thumb there is nothing to drag, and the division below would be by
    // zero.
    const int length = trackLength() - thumbLength();
    if (length <= 0)
        return;
    // The inverse of SetPos: on a 220 pixel track with a 20 pixel thumb and range 0 to 100, a
    // pointer at 110 gives offset 100 and position 100 * 100 / 200 = 50.
    SetPos(m_min + static_cast<int>(static_cast<double>(std::min(offset, length)) * m_span / length));
}

void CBmpSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    // The drag ends even if input was switched off meanwhile; only the message depends on it.
    m_dragging = false;
    if (m_input)
        post(UM_SLIDER_END);
}
