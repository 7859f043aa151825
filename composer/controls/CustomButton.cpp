// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/CustomButton.h"

#include "message/smil/FitSize.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>

#include <algorithm>

namespace {

// Paints a push button entirely by itself, from colours packed with red in the lowest byte and
// blue in the third. SetBitmap stores a source image, and ScaleBitmap derives the scaled copy from
// it whenever the fit mode or the button size changes. paintEvent fills the background, draws the
// border, then the image or the text depending on the style, and the focus rectangle last so that
// it stays on top.
std::uint32_t colorRef(const QColor& colour)
{
    return std::uint32_t(colour.red()) | std::uint32_t(colour.green()) << 8 |
           std::uint32_t(colour.blue()) << 16;
}

QColor fromColorRef(std::uint32_t colour)
{
    return QColor::fromRgb(CKBitmapUtil::toRgb(colour));
}

} // namespace

// These three colours are read from the palette once, so a later palette change does not reach
// them; the border and focus colours are read at each paint.
CCustomButton::CCustomButton()
    : m_background(colorRef(palette().color(QPalette::Button))),
      m_text(colorRef(palette().color(QPalette::ButtonText))),
      m_disabledText(colorRef(palette().color(QPalette::Disabled, QPalette::Text)))
{
}

void CCustomButton::Create(const QString& text, std::uint32_t style, const QRect& rect,
                           QWidget* parent, unsigned id)
{
    m_style = style;
    setText(text);
    // setParent moves the widget to the parent's origin and hides it, so the geometry is set
    // afterwards and show() comes last.
    setParent(parent);
    setProperty("controlId", id);
    setGeometry(rect);
    show();
}

std::uint32_t CCustomButton::SetBkColor(std::uint32_t colour)
{
    const std::uint32_t previous = m_background;
    m_background = colour;
    update();
    return previous;
}

void CCustomButton::SetBitmap(const QImage& bitmap)
{
    // The scaled copy has to go too, since shownImage prefers it and would keep showing the
    // previous picture.
    m_bitmaps.DeleteBitmap(BitmapType::Loaded);
    m_bitmaps.DeleteBitmap(BitmapType::Resized);
    if (!bitmap.isNull())
        m_bitmaps.CreateBitmapFromHandle(bitmap);
    update();
}

void CCustomButton::SetFitMode(FitMode mode)
{
    m_fitMode = mode;
    ScaleBitmap();
}

const QImage* CCustomButton::shownImage() const
{
    const QImage* scaled = m_bitmaps.GetBitmapHandle(BitmapType::Resized);
    return scaled ? scaled : m_bitmaps.GetBitmapHandle(BitmapType::Loaded);
}

QRect CCustomButton::innerRect() const
{
    return rect().adjusted(1, 1, -1, -1);
}

void CCustomButton::ScaleBitmap()
{
    if (!m_bitmaps.GetBitmapHandle(BitmapType::Loaded))
        return;
    const QSize inner = innerRect().size();
    const QSize source(m_bitmaps.GetBitmapWidth(), m_bitmaps.GetBitmapHeight());
    // Stays invalid (-1 by -1) for a mode that does not scale, or when Meet or Slice finds the
    // source already the right size; no scaled copy is then made and shownImage falls back to the
    // source.
    QSize target;
    switch (m_fitMode) {
    case FitMode::Fill:
        target = inner;
        break;
    case FitMode::Meet:
    case FitMode::Slice:
        if (source != inner)
            target = (m_fitMode == FitMode::Meet ? FitSizeMeet : FitSizeSlice)(
                inner.width(), inner.height(), source.width(), source.height());
        break;
    default:
        break;
    }
    m_bitmaps.DeleteBitmap(BitmapType::Resized);
    // Scaling starts from the source and not from the last scaled copy, so repeated resizes do not
    // add up their losses.
    if (target.width() > 0 && target.height() > 0)
        m_bitmaps.Resize(BitmapType::Loaded, 0, target.width(), target.height(), true);
    update();
}

void CCustomButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    m_focus = true;
    update();
}

void CCustomButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    m_focus = false;
    update();
}

void CCustomButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    ScaleBitmap();
}

void CCustomButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), fromColorRef(m_background));
    drawBorder(painter, rect());
    QRect r = innerRect();
    if (m_style & kBitmapStyle)
        drawImage(painter, r);
    else
        drawText(painter);
    if (m_focus) {
        r.adjust(1, 1, -1, -1);
        QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, hence the -1.
        // On a 100 by 30 button r is 96 by 26 at (2, 2), and the outline fills exactly that.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void CCustomButton::drawBorder(QPainter& painter, const QRect& rect) const
{
    QColor light = palette().color(QPalette::Light);
    QColor dark = palette().color(QPalette::Dark);
    if (isDown())
        std::swap(light, dark);
    // The light lines stop one pixel short, which leaves the top right and bottom left corners to
    // the dark lines.
    const int right = rect.left() + rect.width() - 1;
    const int bottom = rect.top() + rect.height() - 1;
    painter.setPen(light);
    painter.drawLine(rect.left(), rect.top(), right - 1, rect.top());
    painter.drawLine(rect.left(), rect.top(), rect.left(), bottom - 1);
    painter.setPen(dark);
    painter.drawLine(right, rect.top(), right, bottom);
    painter.drawLine(rect.left(), bottom, right, bottom);
}

void CCustomButton::drawImage(QPainter& painter, const QRect& rect) const
{
    painter.fillRect(rect, fromColorRef(m_background));
    const QImage* image = shownImage();
    if (!image)
        return;
    // Centres a smaller image and pins a larger one to the top left: in 98 pixels, a 40 pixel
    // image starts 29 in and a 120 pixel one at 0.
    const QPoint at(rect.left() + std::max(0, (rect.width() - image->width()) / 2),
                    rect.top() + std::max(0, (rect.height() - image->height()) / 2));
    // Whatever does not fit the inner rectangle is cut at its right and bottom.
    painter.save();
    painter.setClipRect(rect);
    painter.drawImage(at, *image, QRect(0, 0, rect.width(), rect.height()));
    painter.restore();
}

CCustomButton::TextLayout CCustomButton::textLayout() const
{
    const QRect inner = innerRect();
    const QString label = text();
    const QFontMetrics metrics = fontMetrics();
    if (metrics.boundingRect(QRect(), Qt::TextSingleLine, label).width() < inner.width())
        return {inner, Qt::AlignCenter | Qt::TextSingleLine};
    // Too wide for one line: wrapped into a block centred vertically.
    constexpr int kFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    QRect block = metrics.boundingRect(QRect(inner.left() + 2, inner.top(), inner.width() - 4, 0),
                                       kFlags, label);
    // The measured block is only as wide as its text; it gets the full width back so that the
    // lines centre on the button.
    block.setLeft(inner.left() + 2);
    block.setRight(inner.right() - 2);
    block.translate(0, (inner.height() - block.height()) / 2);
    // Row 0 belongs to the border. A block two or three pixels taller than the inner rectangle
    // shifts by -1 from row 1 and would start there.
    if (block.top() == 0)
        block.moveTop(1);
    return {block, kFlags};
}

void CCustomButton::drawText(QPainter& painter) const
{
    painter.setPen(fromColorRef(isEnabled() ? m_text : m_disabledText));
    const TextLayout layout = textLayout();
    painter.drawText(layout.rect, layout.flags, text());
}
