// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/BmpButton.h"

#include "platform/suite/BitmapUtil.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Draws a button from one ready-made picture per state and reports clicks inside its visible
// shape. Loading fetches the images and masks, and compose blends them over a background once, so
// painting merely copies the current state's bitmap. The normal mask also yields the hit region
// that the mouse handlers test. The pictures have to be loaded before Create, which takes the
// widget's size from the normal one.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The PNG `id` and, when `maskId` is 0, its own transparency as the mask.
void loadWithMask(const ResourceModule* module, std::uint32_t id, std::uint32_t maskId,
                  QImage& image, QImage& mask)
{
    CKBitmapUtil util;
    // The image is copied out before the same util is used to load a separate mask. For maskId 0
    // the order matters too, as the mask comes from the picture just loaded.
    if (const QImage* loaded = util.KLoadBitmap(module, id))
        image = *loaded;
    if (maskId == 0) {
        if (const QImage* own = util.GetBitmapHandle(BitmapType::Mask))
            mask = *own;
    } else if (const QImage* loaded = util.KLoadBitmap(module, maskId, BitmapType::Loaded, 1)) {
        mask = *loaded;
    }
}

QImage loadPlain(const ResourceModule* module, std::uint32_t id)
{
    // Id 0 stands for a picture the button does not have; the null image makes stateBitmap fall
    // back to the normal one for hover and disabled.
    if (id == 0)
        return {};
    CKBitmapUtil util;
    const QImage* loaded = util.KLoadBitmap(module, id);
    return loaded ? *loaded : QImage();
}

} // namespace

CBmpButton::CBmpButton()
{
    // Without tracking, Qt sends move events only while a button is held, and the hover state
    // would not appear.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

CBmpButton::Images CBmpButton::load(const ResourceModule* module, std::uint32_t normal,
                                    std::uint32_t normalMask, std::uint32_t pressed,
                                    std::uint32_t pressedMask, std::uint32_t hover,
                                    std::uint32_t disabled)
{
    Images images;
    loadWithMask(module, normal, normalMask, images.normal, images.normalMask);
    loadWithMask(module, pressed, pressedMask, images.pressed, images.pressedMask);
    images.hover = loadPlain(module, hover);
    images.disabled = loadPlain(module, disabled);
    return images;
}

void CBmpButton::LoadBitmaps(const ResourceModule* module, std::uint32_t normal,
                             std::uint32_t normalMask, std::uint32_t pressed,
                             std::uint32_t pressedMask, std::uint32_t background,
                             std::uint32_t hover, std::uint32_t disabled)
{
    const Images images = load(module, normal, normalMask, pressed, pressedMask, hover, disabled);
    // The fill has the size of the normal image, so a larger image for another state fails the
    // size check in the blend and gives a null bitmap.
    compose(images, CreateSolidBitmap(background, images.normal.width(), images.normal.height()),
            QPoint(0, 0));
}

void CBmpButton::ComposeStates(const ResourceModule* module, std::uint32_t normal,
                               std::uint32_t normalMask, std::uint32_t pressed,
                               std::uint32_t pressedMask, std::uint32_t backgroundImage,
                               QPoint offset, std::uint32_t hover, std::uint32_t disabled)
{
    const Images images = load(module, normal, normalMask, pressed, pressedMask, hover, disabled);
    QImage fill = loadPlain(module, backgroundImage);
    // The background must reach the button's far corner: offset (10, 5) and a 40 by 20 image need
    // 50 by 25. Tiling starts at the background's origin, not at the offset, so the pattern keeps
    // its position.
    const QSize reach(offset.x() + images.normal.width(), offset.y() + images.normal.height());
    if (fill.width() < reach.width() || fill.height() < reach.height())
        fill = TileBitmap(fill, reach);
    compose(images, fill, offset);
}

void CBmpButton::compose(const Images& images, const QImage& fill, QPoint offset)
{
    const auto blend = [&](const QImage& mask, const QImage& image) {
        if (image.isNull())
            return QImage();
        // At offset (0, 0) the blend already uses the fill's top-left part, so the extra cut-out
        // is unnecessary.
        if (offset.isNull())
            return BlendThroughMask(mask, fill, image);
        return BlendThroughMaskRect(mask, fill, image, offset.x(), offset.y());
    };
    m_bitmaps[Normal] = blend(images.normalMask, images.normal);
    m_bitmaps[Pressed] = blend(images.pressedMask, images.pressed);
    // Hover and disabled have no masks of their own; they share the normal mask and must not be
    // larger than it.
    m_bitmaps[Hover] = blend(images.normalMask, images.hover);
    m_bitmaps[Disabled] = blend(images.normalMask, images.disabled);
    // Every mask pixel that is not pure white can be clicked, grey edges included. Without a mask
    // the region is empty and no click counts.
    m_hitRegion = BitmapToRegion(images.normalMask, kWhite).value_or(QRegion());
    resize(m_bitmaps[Normal].size());
    // Needed because resize() to an unchanged size causes no repaint.
    update();
}

void CBmpButton::Create(QWidget* parent, unsigned id, const QRect& rect)
{
    m_id = id;
    setParent(parent);
    // Only the corner of rect is used; the size is that of the normal bitmap.
    setGeometry(QRect(rect.topLeft(), m_bitmaps[Normal].size()));
    // setParent() hides a widget, so it has to be shown again.
    show();
}

void CBmpButton::Enable(bool enable)
{
    // A repeated call must not reset a hover or pressed state to normal.
    if (enable == m_enabled)
        return;
    m_enabled = enable;
    setState(enable ? Normal : Disabled);
}

const QImage& CBmpButton::stateBitmap(State state) const
{
    const QImage& own = m_bitmaps[state];
    // Pressed has no fallback: if its bitmap is null, nothing is drawn in that state.
    if ((state == Hover || state == Disabled) && own.isNull())
        return m_bitmaps[Normal];
    return own;
}

void CBmpButton::setState(State state)
{
    m_state = state;
    update();
}

void CBmpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), stateBitmap(m_state));
}

void CBmpButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_enabled
        && m_hitRegion.contains(event->position().toPoint()))
        setState(Pressed);
}

void CBmpButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A click counts only if the press began in the region, the state is still Pressed and the
    // release is in the region too.
    if (event->button() != Qt::LeftButton || !m_enabled || m_state != Pressed
        || !m_hitRegion.contains(event->position().toPoint()))
        return;
    // Set before the command is posted, so a handler that disables the button has the last word on
    // its state.
    setState(Normal);
    // Posted, so the owner may delete or disable the button in its handler.
    QMetaObject::invokeMethod(
        this, [this] { emit command(m_id); }, Qt::QueuedConnection);
}

void CBmpButton::mouseMoveEvent(QMouseEvent*)
{
    // Only the first move after the pointer enters can start the hover state; leaveEvent arms it
    // again. After a click the button therefore stays normal until the pointer has left and come
    // back.
    if (m_tracking)
        return;
    m_tracking = true;
    if (m_state == Normal)
        setState(Hover);
}

void CBmpButton::leaveEvent(QEvent*)
{
    m_tracking = false;
    // Hover and Pressed both end here, so a press is forgotten once the pointer has left; Disabled
    // stays until Enable changes it.
    setState(m_state == Disabled ? Disabled : Normal);
}
