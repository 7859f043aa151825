// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/internal/TransferAnimation.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Draws a looping row of dots between a computer screen and a phone. The timer advances m_frame
// and asks for a repaint; paintEvent derives the whole picture from that number and the widget's
// current size. One loop is 12 frames of 80 ms, so 960 ms.
constexpr int kFrameMs = 80;
constexpr int kFrames = 12;
constexpr int kDots = 5;
const QColor kAccent(0x2b, 0x5f, 0xa8);

} // namespace

TransferAnimation::TransferAnimation(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % kFrames;
        update();
    });
}

QSize TransferAnimation::sizeHint() const
{
    return {260, 64};
}

void TransferAnimation::start()
{
    // m_frame is kept by stop(), so playing goes on from the frame where it ended.
    m_timer.start();
}

void TransferAnimation::stop()
{
    m_timer.stop();
}

void TransferAnimation::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    // The layout already mirrors the widget's place; the drawing is mirrored here.
    if (mirrored) {
        // Together the two steps map x to width() - x; the flip alone would put the drawing
        // outside the widget.
        painter.translate(width(), 0);
        painter.scale(-1, 1);
    }
    const int h = height();
    const QRectF screen(8, h / 2.0 - 20, 44, 30);
    painter.setPen(QPen(kAccent.darker(140), 2));
    painter.setBrush(QColor(0xe7, 0xeb, 0xf3));
    painter.drawRoundedRect(screen, 3, 3);
    painter.drawLine(QPointF(screen.center().x(), screen.bottom()), QPointF(screen.center().x(), screen.bottom() + 6));
    painter.drawLine(QPointF(screen.left() + 10, screen.bottom() + 6), QPointF(screen.right() - 10, screen.bottom() + 6));

    const QRectF phone(width() - 36, h / 2.0 - 24, 24, 44);
    painter.drawRoundedRect(phone, 5, 5);
    painter.setBrush(Qt::white);
    painter.drawRect(phone.adjusted(4, 6, -4, -12));

    const qreal from = screen.right() + 14;
    const qreal to = phone.left() - 14;
    // Divides by the gaps, not the dots: at a width of 260 the dots run from 66 to 210, 36 apart.
    const qreal step = (to - from) / (kDots - 1);
    painter.setPen(Qt::NoPen);
    for (int dot = 0; dot < kDots; ++dot) {
        // Integer division shares 12 frames among 5 dots: frames 0 to 2 light dot 0, frames 3 and
        // 4 dot 1, frames 10 and 11 dot 4.
        const bool lit = dot == (m_frame * kDots / kFrames);
        painter.setBrush(lit ? kAccent : kAccent.lighter(180));
        const qreal radius = lit ? 6 : 4;
        painter.drawEllipse(QPointF(from + dot * step, h / 2.0 - 5), radius, radius);
    }
}
