// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/AddPageWnd.h"

#include "composer/views/StripHost.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Draws a rounded tile with a centred caption and turns a left click on it into addPage. The
// colours are taken from the host once, in the constructor. A press only arms the tile; the
// release inside it emits the signal, and any release or leaving disarms it.
constexpr int kCornerDiameter = 15;
constexpr int kTextMargin = 7;

QPainterPath roundedOutline(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, kCornerDiameter / 2.0, kCornerDiameter / 2.0);
    return path;
}

} // namespace

CAddPageWnd::CAddPageWnd(QWidget* parent, const StripHost& host)
    : QWidget(parent), m_background(host.color(0)), m_outline(host.color(1)), m_textColour(host.color(2))
{
    setFixedSize(kWidth, kHeight);
    // Without tracking Qt delivers moves only while a button is held, and rulerMark would miss
    // plain hovering.
    setMouseTracking(true);
    setCursor(ThumbnailCursor(host));
    // Cuts the corners off the widget itself, so they neither show nor take clicks.
    setMask(QRegion(roundedOutline(QRectF(rect())).toFillPolygon().toPolygon()));
    QFont caption = font();
    caption.setBold(true);
    setFont(caption);
}

void CAddPageWnd::SetText(const QString& text)
{
    m_caption = text;
    update();
}

void CAddPageWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset puts the 1 pixel pen on whole pixels inside the widget: at a width of 140 the path
    // runs from 0.5 to 138.5.
    const QPainterPath outline = roundedOutline(QRectF(rect()).adjusted(0.5, 0.5, -1.5, -1.5));
    painter.fillPath(outline, m_background);
    painter.setPen(QPen(m_outline, 1));
    painter.drawPath(outline);
    painter.setPen(m_textColour);
    const QRect textArea = rect().adjusted(kTextMargin, kTextMargin, -kTextMargin, -kTextMargin);
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextWordWrap, m_caption);
}

void CAddPageWnd::mouseMoveEvent(QMouseEvent* event)
{
    emit rulerMark(event->globalPosition().toPoint().x());
}

void CAddPageWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void CAddPageWnd::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit addPage();
}

void CAddPageWnd::leaveEvent(QEvent*)
{
    m_pressed = false;
}
