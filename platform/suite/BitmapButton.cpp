// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/BitmapButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Paints a push button from three bitmap slices per state and cuts the widget's outline from a
// separate set of shape slices. Mouse and key handlers, Create and EnableButton drive one state,
// which picks the texture and the label's offset; setState schedules the repaint. The outline
// depends on the shape slices and the size, so it is rebuilt when either changes. A click or an
// activating key ends in commandIssued with the id given to Create.
constexpr int kLeft = 0;
constexpr int kMiddle = 1;
constexpr int kRight = 2;

} // namespace

CKBitmapButton::CKBitmapButton()
{
    // A plain QWidget takes no focus by default, and without it keyPressEvent would not be
    // reached.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

CKBitmapButton::~CKBitmapButton() = default;

void CKBitmapButton::loadSlices(Slices& slices, const ResourceModule* module, std::uint32_t left,
                                std::uint32_t middle, std::uint32_t right)
{
    // Starting from an empty set keeps slices of an earlier call from lingering in a slot.
    slices.bitmaps = CKBitmapUtil();
    slices.bitmaps.KLoadBitmap(module, left, BitmapType::Loaded, kLeft);
    slices.bitmaps.KLoadBitmap(module, middle, BitmapType::Loaded, kMiddle);
    slices.bitmaps.KLoadBitmap(module, right, BitmapType::Loaded, kRight);
}

void CKBitmapButton::SetShapeMasks(const ResourceModule* module, std::uint32_t left,
                                   std::uint32_t middle, std::uint32_t right, int fromAlpha,
                                   std::uint32_t transparent)
{
    loadSlices(m_shape, module, left, middle, right);
    m_shapeFromAlpha = fromAlpha != 0;
    m_transparent = transparent;
    // Must come last, as it reads the slices, the alpha flag and the transparent colour set above.
    updateShape();
}

void CKBitmapButton::SetTextureBitmaps(int state, const ResourceModule* module, std::uint32_t left,
                                       std::uint32_t middle, std::uint32_t right)
{
    // The state indexes m_textures, so an out-of-range value is dropped before the cast could turn
    // a negative one into a huge index.
    if (state < Normal || state > Disabled)
        return;
    loadSlices(m_textures[std::size_t(state)], module, left, middle, right);
    update();
}

QSize CKBitmapButton::GetMinShapeSize() const
{
    // Only the caps count towards the width, since the middle can shrink to nothing: caps 8 and 10
    // wide and 22 high give 18 by 22.
    const CKBitmapUtil& b = m_shape.bitmaps;
    const int height = std::max({b.GetBitmapHeight(BitmapType::Loaded, kLeft),
                                 b.GetBitmapHeight(BitmapType::Loaded, kMiddle),
                                 b.GetBitmapHeight(BitmapType::Loaded, kRight)});
    return {b.GetBitmapWidth(BitmapType::Loaded, kLeft) + b.GetBitmapWidth(BitmapType::Loaded, kRight),
            height};
}

bool CKBitmapButton::Create(QWidget* parent, const QRect& rect, int id, const QString& text,
                            std::uint32_t /*style*/)
{
    if (!parent)
        return false;
    setParent(parent);
    m_id = id;
    m_text = text;
    setGeometry(rect);
    setState(Normal);
    // setParent hides a widget when it changes the parent, so it has to be shown again.
    show();
    return true;
}

void CKBitmapButton::SetButtonText(const QString& text)
{
    m_text = text;
    update();
}

void CKBitmapButton::EnableButton(bool enable)
{
    // Qt's flag stops the input while the state selects the texture and text colour, so both
    // change together.
    setEnabled(enable);
    setState(enable ? Normal : Disabled);
}

void CKBitmapButton::setState(State state)
{
    if (m_state != state) {
        m_state = state;
        update();
    }
}

// Left cap at the left edge, right cap at the right edge, the middle stretched between.
QImage CKBitmapButton::compose(const Slices& slices, BitmapType kind) const
{
    QImage out(size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing it also leaves the area of a missing slice
    // transparent.
    out.fill(Qt::transparent);
    const QImage* left = slices.bitmaps.GetBitmapHandle(kind, kLeft);
    const QImage* middle = slices.bitmaps.GetBitmapHandle(kind, kMiddle);
    const QImage* right = slices.bitmaps.GetBitmapHandle(kind, kRight);
    QPainter painter(&out);
    const int leftWidth = left ? left->width() : 0;
    const int rightWidth = right ? right->width() : 0;
    // With a width of 100 and caps of 8 and 10, the middle starts at 8 and is 82 wide. Caps wider
    // than the button clamp it to 0.
    if (middle)
        painter.drawImage(QRect(leftWidth, 0, std::max(0, width() - leftWidth - rightWidth), height()),
                          *middle);
    if (left)
        painter.drawImage(QRect(0, 0, leftWidth, height()), *left);
    if (right)
        painter.drawImage(QRect(width() - rightWidth, 0, rightWidth, height()), *right);
    return out;
}

void CKBitmapButton::updateShape()
{
    // Without a middle slice or an area there is nothing to cut, so an older mask is dropped.
    if (m_shape.bitmaps.GetBitmapHandle(BitmapType::Loaded, kMiddle) == nullptr || size().isEmpty()) {
        clearMask();
        return;
    }
    const QImage shape = compose(m_shape, m_shapeFromAlpha ? BitmapType::Mask : BitmapType::Loaded);
    CKBitmapUtil composed;
    // RGB32 carries no alpha, so colour alone decides the region.
    composed.CreateBitmapFromHandle(shape.convertToFormat(QImage::Format_RGB32));
    // Slices without transparency have no mask: the whole rectangle is the button.
    const QRegion region = composed.BitmapToRegion(BitmapType::Loaded, 0, m_transparent);
    if (region.isEmpty() && m_shapeFromAlpha)
        clearMask();
    else
        setMask(region);
}

void CKBitmapButton::paintEvent(QPaintEvent*)
{
    const Slices& texture = m_textures[std::size_t(m_state)];
    QPainter painter(this);
    painter.drawImage(0, 0, compose(texture, BitmapType::Loaded));
    painter.setPen(palette().color(m_state == Disabled ? QPalette::Disabled : QPalette::Active,
                                   QPalette::ButtonText));
    // Moving the label one pixel right and down makes the button look pushed in.
    const QPoint shift = m_state == Pressed ? QPoint(1, 1) : QPoint();
    painter.drawText(rect().translated(shift), Qt::AlignCenter | Qt::TextSingleLine, m_text);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, hence the
        // larger right and bottom insets: at 100 by 24 the frame covers 4 to 95 and 3 to 20,
        // leaving equal margins.
        painter.drawRect(rect().adjusted(4, 3, -5, -4));
    }
}

void CKBitmapButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_state != Disabled)
        setState(Pressed);
}

void CKBitmapButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_state != Pressed)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    // The state changes before the signal, so a slot that disables the button is not overruled
    // afterwards. Releasing outside cancels the click.
    setState(inside ? Hover : Normal);
    if (inside)
        emit commandIssued(m_id);
}

void CKBitmapButton::enterEvent(QEnterEvent*)
{
    // Only Normal turns into Hover, so a disabled button keeps its look under the pointer.
    if (m_state == Normal)
        setState(Hover);
}

void CKBitmapButton::leaveEvent(QEvent*)
{
    if (m_state == Hover || m_state == Pressed)
        setState(Normal);
}

void CKBitmapButton::keyPressEvent(QKeyEvent* event)
{
    const bool activates = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                           event->key() == Qt::Key_Enter;
    if (activates && m_state != Disabled)
        emit commandIssued(m_id);
    else
        QWidget::keyPressEvent(event);
}

void CKBitmapButton::resizeEvent(QResizeEvent*)
{
    // The mask is in widget pixels and would keep the old outline after a resize.
    updateShape();
}
