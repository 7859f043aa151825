// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/TimelineScale.h"

#include <QMouseEvent>
#include <QPainter>

// Paints the time ruler from a prepared image of tick marks, with the labels and the dotted marker
// drawn on top at each paint. DrawRuler remakes the image when the scale changes or the widget
// outgrows it, while scrolling only selects another part of it. The marker follows the pointer
// over the ruler, which needs mouse tracking to work without a button held, or a position passed
// to MarkAt. Because the widget is declared opaque, paintEvent has to cover its whole area itself.
CTimelineScale::CTimelineScale(QWidget* parent, QColor background, QColor ticks)
    : QWidget(parent), m_background(background), m_ticks(ticks)
{
    setMouseTracking(true);
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTimelineScale::SetScale(const TimeScale& scale)
{
    m_scale = scale;
    DrawRuler(true);
    update();
}

void CTimelineScale::SetOffset(int pixels)
{
    m_offset = std::max(pixels, 0);
    update();
}

void CTimelineScale::MarkAt(int globalX)
{
    // The position arrives in screen coordinates, as the sender is another widget; only x matters,
    // so y is a dummy 0.
    m_marker = mapFromGlobal(QPoint(globalX, 0)).x();
    update();
}

void CTimelineScale::resizeEvent(QResizeEvent*)
{
    DrawRuler(false);
}

void CTimelineScale::DrawRuler(bool rebuild)
{
    const int step = std::max(m_scale.pixelsPerStep, 1);
    // The image is kept while it is at least one step wider than the widget, so shrinking costs no
    // redraw. A new scale changes the spacing and has to force one.
    if (!rebuild && !m_tickBitmap.isNull() && width() <= m_tickBitmap.width() - step
        && m_tickBitmap.height() == height())
        return;
    // The spare step leaves room for paintEvent to start its copy up to step - 1 pixels in.
    m_tickBitmap = QImage(std::max(width(), 1) + step, std::max(height(), 1), QImage::Format_RGB32);
    m_tickBitmap.fill(m_background);
    QPainter painter(&m_tickBitmap);
    painter.setPen(QPen(m_ticks, 1));
    const int ticks = m_scale.ticksPerStep();
    const double spacing = double(step) / ticks;
    const int h = m_tickBitmap.height();
    int n = 0;
    for (double x = 0; x < m_tickBitmap.width(); x += spacing, ++n) {
        // The first tick of each step reaches up to half the height, the minor ones only a third.
        // With 10 ticks per step, n = 0, 10 and 20 are long.
        const int top = n % ticks == 0 ? h / 2 : h - h / 3;
        painter.drawLine(int(x), h, int(x), top);
    }
}

void CTimelineScale::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int half = height() / 2;
    const int step = std::max(m_scale.pixelsPerStep, 1);
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    // Ticks repeat every step, so the remainder of the offset is enough: offset 250 with a step of
    // 120 copies from x = 10. This matches RulerLabels, whose first label then lies at x = -10.
    const QImage ticks = m_tickBitmap.copy(QRect(m_offset % step, half, width(), height() - half));
    painter.drawImage(QPoint(0, half), mirrored ? ticks.mirrored(true, false) : ticks);
    painter.fillRect(QRect(0, 0, width(), half), m_background);
    painter.setPen(m_ticks);
    for (const RulerLabel& label : RulerLabels(m_scale, m_offset, width())) {
        const int textWidth = painter.fontMetrics().horizontalAdvance(label.text);
        // Labels are counted from the left edge, so right to left they are flipped like the tick
        // image.
        const int x = mirrored ? width() - 1 - label.x : label.x;
        // A box twice the text's width, centred on x, keeps the label over its tick with room to
        // spare.
        painter.drawText(QRect(x - textWidth, 0, 2 * textWidth, half), Qt::AlignCenter, label.text);
    }
    painter.setPen(QPen(m_ticks, 1, Qt::DotLine));
    painter.drawLine(m_marker, 0, m_marker, height());
}

void CTimelineScale::mouseMoveEvent(QMouseEvent* event)
{
    m_marker = event->position().toPoint().x();
    update();
}
