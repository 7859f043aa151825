// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/RadioButton.h"

#include "installer/config/SkinImage.h"
#include "installer/windows/WindowMessage.h"

#include <QPainter>

namespace {

// Skin ids by state 0, 1 and 3; states 2 and 4 have no image.
constexpr std::uint32_t kDisabledImage = 732;
constexpr std::uint32_t kCheckedImage = 735;
constexpr std::uint32_t kCheckedPressedImage = 736;
constexpr std::uint32_t kUncheckedImage = 733;
constexpr std::uint32_t kUncheckedPressedImage = 734;

} // namespace

CRadioButton::CRadioButton(CWindow* parent, int controlId)
    : CSkinButton(parent, controlId)
{
    // For this kind SetKind leaves the image ids alone, so those chosen by applyImageSet stay in
    // force.
    m_kind = kButtonKindCustom;
}

bool CRadioButton::Create()
{
    m_kind = kButtonKindCustom;
    m_state = kButtonNormal;
    if (!createButtonWindow())
        return false;
    // Both sets are loaded and the checked one comes last, so it is the one shown. If its picture
    // is not found, the look-up keeps the unchecked one.
    m_checked = false;
    applyImageSet();
    m_checked = true;
    applyImageSet();
    if (CSkinImage* image = GetStateImage()) {
        const QRect geometry = LogicalGeometry();
        // The position is kept and only the size changes: the 20 x 20 window made by
        // createButtonWindow becomes 18 x 18 for an 18 x 18 picture.
        SetLogicalGeometry(QRect(geometry.topLeft(),
                                 QSize(image->GetWidth(CSkinImage::Picture), image->GetHeight(CSkinImage::Picture))));
    }
    return true;
}

// Ignoring requests keeps m_state at the kButtonNormal that Create sets, which is the state
// applyImageSet loads a picture for.
void CRadioButton::SetState(int) {}

void CRadioButton::applyImageSet()
{
    SetStateImage(kButtonDisabled, kDisabledImage);
    SetStateImage(kButtonNormal, m_checked ? kCheckedImage : kUncheckedImage);
    SetStateImage(kButtonPressed, m_checked ? kCheckedPressedImage : kUncheckedPressedImage);
    // Storing ids does not change the picture in use, so it is looked up again here.
    loadStateImages();
}

void CRadioButton::Check()
{
    // Set before applyImageSet, which picks its ids by this flag.
    m_checked = true;
    applyImageSet();
    Invalidate(false);
}

void CRadioButton::Uncheck()
{
    m_checked = false;
    applyImageSet();
    Invalidate(false);
}

void CRadioButton::Paint(const DrawItem& drawItem)
{
    if (!drawItem.painter || drawItem.action != DrawAction::Entire)
        return;
    const QPoint position = positionInParent();
    const QSize itemSize = drawItem.rect.size();
    if (CSkinImage* parentBackground = background()) {
        const QImage whole = parentBackground->GetBitmap(CSkinImage::Picture, 0);
        drawItem.painter->drawImage(QPoint(0, 0), whole, QRect(position, itemSize));
    }
    CSkinImage* image = GetStateImage();
    if (!image)
        return;
    const QSize imageSize(image->GetWidth(CSkinImage::Picture), image->GetHeight(CSkinImage::Picture));
    const QPoint centred((itemSize.width() - imageSize.width()) / 2, (itemSize.height() - imageSize.height()) / 2);
    // The plain picture is drawn when there is no background or when blending fails.
    QImage bitmap = image->GetBitmap(CSkinImage::Picture, 0);
    if (CSkinImage* parentBackground = background()) {
        image->SetBitmap(parentBackground->GetBitmap(CSkinImage::Picture, 0), CSkinImage::Background, 0);
        // The picture is drawn at `centred`, so the background is cut at that same offset: an 18
        // wide picture in a 20 wide button at x 30 is blended with the page from x 31.
        const QPoint cut = position + centred;
        if (image->ComposeAt(CSkinImage::ComposeMode::Keep, cut.x(), cut.y(), 0, 0) > 0)
            bitmap = image->GetBitmap(CSkinImage::Result, 0);
    }
    drawItem.painter->drawImage(centred, bitmap);
}
