// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/KavexTabCtrl.h"

#include "platform/suite/BitmapUtil.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Where the system puts the first tab, and the room it leaves around a caption.
constexpr int kFirstTabLeft = 2;
constexpr int kTabsTop = 2;
// The total for both sides, added once to the caption's width.
constexpr int kCaptionPadding = 12;
// Tabs reach this far below their rectangle, so that only their rounded tops show.
constexpr int kTabOverhang = 10;
constexpr qreal kCornerRadius = 5; // 10 x 10 corner ellipses
constexpr int kCaptionDrop = 3;

QColor colour(std::uint32_t colorref)
{
    return QColor::fromRgb(CKBitmapUtil::toRgb(colorref));
}

// Rounded rectangle over the pixels of the exclusive-edged rectangle `r`, as the system draws one.
void roundRect(QPainter& painter, const QRect& r)
{
    // The half-pixel inset puts the one-pixel pen on pixel centres, so the outline stays inside
    // `r`: a width of 50 is stroked from 0.5 to 49.5.
    painter.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
}

} // namespace

CKavexTabCtrl::CKavexTabCtrl(QWidget* parent) : QWidget(parent) {}

int CKavexTabCtrl::addTab(const QString& caption)
{
    m_captions << caption;
    // The first tab becomes current by itself, without a signal; later ones leave the selection
    // alone.
    if (m_current < 0)
        m_current = 0;
    update();
    return count() - 1;
}

void CKavexTabCtrl::setTabText(int index, const QString& caption)
{
    if (index < 0 || index >= count())
        return;
    m_captions[index] = caption;
    update();
}

QString CKavexTabCtrl::tabText(int index) const
{
    // An index out of range gives an empty string.
    return m_captions.value(index);
}

void CKavexTabCtrl::setCurrentIndex(int index)
{
    // Emits nothing, so the owner can call it while handling tabClicked without starting another
    // round.
    if (index < 0 || index >= count() || index == m_current)
        return;
    m_current = index;
    update();
}

QRect CKavexTabCtrl::tabRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const QFontMetrics metrics(font());
    int left = kFirstTabLeft;
    // The loop needs no end condition because `index` was checked above. Tabs are as wide as their
    // captions need: a 30-pixel caption gives 42, raised to 50, so the second tab starts at 52; a
    // 60-pixel one gives 72.
    for (int i = 0;; ++i) {
        const int width = std::max(kMinTabWidth, metrics.horizontalAdvance(m_captions[i]) + kCaptionPadding);
        if (i == index)
            return {left, kTabsTop, width, kTabHeight};
        left += width;
    }
}

QRect CKavexTabCtrl::body() const
{
    // Tabs span y 2 to 25, so the body starts at 24 and overlaps their last two rows. With no tabs
    // it starts at the top.
    const int top = count() > 0 ? tabRect(std::max(0, m_current)).bottom() + 1 - 2 : 0;
    // The inset is the same on both sides, so the result needs no mirroring.
    return QRect(0, top, width(), height() - top).adjusted(4, 4, -4, -4);
}

QRect CKavexTabCtrl::toWidget(const QRect& rect) const
{
    if (layoutDirection() != Qt::RightToLeft)
        return rect;
    // In a widget 300 wide, a tab at 2 with width 50 moves to 248. Applying it twice gives the
    // first rectangle back.
    return {width() - rect.left() - rect.width(), rect.top(), rect.width(), rect.height()};
}

void CKavexTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QBrush pageBrush(colour(kPageColour));
    const QBrush tabBrush(colour(kTabColour));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour(kOutlineColour), 1));

    // Painting order matters: the tabs go first, the body then covers their overhang and rounded
    // bottoms, the strip opens the selected tab, and the captions come last.
    for (int i = 0; i < count(); ++i) {
        QRect r = tabRect(i).adjusted(0, 0, 0, kTabOverhang);
        // The first tab is drawn from 0 rather than 2, flush with the body's edge; tabRect() does
        // not include this.
        if (i == 0)
            r.setLeft(r.left() - 2);
        painter.setBrush(i == m_current ? pageBrush : tabBrush);
        roundRect(painter, toWidget(r));
    }

    const QRect selected = tabRect(std::max(0, m_current));
    const int bodyTop = count() > 0 ? selected.bottom() + 1 - 2 : 0;
    const QRect bodyRect(0, bodyTop, width(), height() - bodyTop);
    painter.setBrush(pageBrush);
    roundRect(painter, toWidget(bodyRect));
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The body's top-left corner is square, where the first tab meets it.
    painter.drawLine(toWidget(QRect(bodyRect.left(), bodyRect.top(), 6, 1)).topLeft(),
                     toWidget(QRect(bodyRect.left(), bodyRect.top(), 6, 1)).topRight());
    // Wipes the rounded outline from the corner, staying one pixel inside the straight edges.
    painter.fillRect(toWidget(QRect(bodyRect.left() + 1, bodyRect.top() + 1, 5, 5)), pageBrush);
    if (count() > 0) {
        // The selected tab opens into the body.
        QRect strip(selected.left(), selected.bottom() + 1 - 2, selected.width(), 2 + kTabOverhang);
        if (m_current == 0)
            strip.setLeft(strip.left() - 2);
        // One pixel is left on each side so that the selected tab keeps its side outlines.
        painter.fillRect(toWidget(strip.adjusted(1, 0, -1, 0)), pageBrush);
    }

    painter.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < count(); ++i) {
        QRect r = tabRect(i).translated(0, kCaptionDrop);
        // Centres the caption in the widened first tab as drawn.
        if (i == 0)
            r.setLeft(0);
        painter.drawText(toWidget(r), Qt::AlignCenter | Qt::TextSingleLine, m_captions[i]);
    }
}

void CKavexTabCtrl::mousePressEvent(QMouseEvent* event)
{
    // Hit testing mirrors the rectangles as painting does. The selection is not changed here.
    for (int i = 0; i < count(); ++i)
        if (toWidget(tabRect(i)).contains(event->position().toPoint())) {
            emit tabClicked(i);
            return;
        }
    QWidget::mousePressEvent(event);
}
