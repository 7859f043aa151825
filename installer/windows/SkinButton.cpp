// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/SkinButton.h"

#include "installer/config/InstallerObjects.h"
#include "installer/config/ResourceManager.h"
#include "installer/config/SkinImage.h"
#include "installer/windows/WindowMessage.h"
#include "installer/windows/internal/ButtonWindow.h"

#include <QPainter>

namespace {

using ImageSet = std::array<std::uint32_t, CSkinButton::kStateCount>;

// Skin ids of the shipped skin, by state 0 to 4.
constexpr ImageSet kBigButtonImages = {703, 705, 702, 704, 706};
// The id 0 means no picture of its own: lookUpImage leaves the pointer alone, so the button keeps
// showing the previous state's picture.
constexpr ImageSet kCloseButtonImages = {0, 745, 0, 746, 747};
constexpr ImageSet kNormalButtonImages = {708, 710, 707, 709, 711};

// Guards the indexes into the id arrays.
bool isState(int state)
{
    return state >= kButtonDisabled && state < CSkinButton::kStateCount;
}

// The picture of a skin id; `image` keeps what it held when there is none.
void lookUpImage(std::uint32_t id, CSkinImage*& image)
{
    CResourceManager* resources = GetResources();
    if (id != 0 && resources)
        resources->GetImage(id, image);
}

QSize pictureSize(const CSkinImage* image)
{
    return image ? QSize(image->GetWidth(CSkinImage::Picture), image->GetHeight(CSkinImage::Picture))
                 : QSize(0, 0);
}

} // namespace

CSkinButton::CSkinButton(CWindow* parent, int controlId)
    : m_parent(parent)
    , m_controlId(controlId)
{
}

bool CSkinButton::WindowProc(QEvent*)
{
    return false;
}

bool CSkinButton::createButtonWindow()
{
    QWidget* parentWindow = m_parent ? m_parent->GetHandle() : nullptr;
    if (!parentWindow)
        return false;
    auto* window = new windows::ButtonWindow(parentWindow, m_controlId);
    window->setText(QStringLiteral("button"));
    AttachSystemWindow(window, m_controlId);
    // A provisional place and size; SetKind and CenterAt later fit the window to the picture.
    SetLogicalGeometry(QRect(10, 10, 20, 20));
    window->show();
    return true;
}

bool CSkinButton::Create()
{
    return createButtonWindow();
}

void CSkinButton::SetState(int state)
{
    // Unknown states are dropped here, which keeps m_state a valid index for the id arrays.
    if (state == m_state || (!isState(state) && state != kButtonRestore))
        return;
    if (state == kButtonRestore) {
        // The two states change places: after going from 1 to 3, a restore returns to 1 and
        // remembers 3.
        std::swap(m_state, m_previousState);
        if (GetHandle())
            GetHandle()->setEnabled(true);
    } else {
        m_previousState = m_state;
        m_state = state;
        if (GetHandle())
            GetHandle()->setEnabled(state != kButtonDisabled);
    }
    // Must follow the change of m_state, which selects the ids.
    loadStateImages();
    SetTooltip(m_caption);
    Invalidate(false);
}

void CSkinButton::loadStateImages()
{
    lookUpImage(m_stateImageIds[m_state], m_stateImage);
    lookUpImage(m_stateIconIds[m_state], m_iconImage);
}

void CSkinButton::SetKind(int kind)
{
    m_kind = kind;
    switch (kind) {
    case kButtonKindBig:
        m_stateImageIds = kBigButtonImages;
        break;
    case kButtonKindClose:
        m_stateImageIds = kCloseButtonImages;
        break;
    // The ids given through SetStateImage are kept.
    case kButtonKindCustom:
        break;
    default:
        m_stateImageIds = kNormalButtonImages;
        break;
    }
    // A local pointer shows whether the look-up found anything; if not, the current picture and
    // the window's size stay.
    CSkinImage* image = nullptr;
    lookUpImage(m_stateImageIds[m_state], image);
    if (!image)
        return;
    m_stateImage = image;
    // This also moves the window to (0, 0), so a button has to be positioned after SetKind.
    SetLogicalGeometry(QRect(QPoint(0, 0), pictureSize(image)));
}

void CSkinButton::SetStateImage(int state, std::uint32_t imageId)
{
    // Only records the id. The picture on screen changes at the next loadStateImages, for instance
    // from SetState.
    if (isState(state))
        m_stateImageIds[state] = imageId;
}

void CSkinButton::SetStateIcon(int state, std::uint32_t iconId)
{
    if (!isState(state))
        return;
    m_stateIconIds[state] = iconId;
    // Looks up the icon of the current state, which need not be the state just changed.
    lookUpImage(m_stateIconIds[m_state], m_iconImage);
}

void CSkinButton::SetIcon(std::uint32_t iconId)
{
    m_stateIconIds.fill(iconId);
    lookUpImage(iconId, m_iconImage);
}

void CSkinButton::SetImage(CSkinImage* backgroundImage, bool wholeParent)
{
    // Only the pointer is stored, so the picture must stay valid as long as the button may paint
    // with it.
    m_background = backgroundImage;
    m_backgroundIsWholeParent = wholeParent;
}

bool CSkinButton::SetImageId(std::uint32_t imageId, bool wholeParent)
{
    CSkinImage* image = nullptr;
    lookUpImage(imageId, image);
    // An unknown id leaves the earlier background in use.
    if (!image)
        return false;
    SetImage(image, wholeParent);
    return true;
}

void CSkinButton::SetTextId(std::uint32_t stringId)
{
    QString text;
    if (CResourceManager* resources = GetResources())
        resources->GetString(stringId, text);
    // Without a resource manager the text is empty, which clears the tooltip.
    SetTooltip(text);
}

void CSkinButton::SetTooltip(const QString& text)
{
    // Stored even without a window; SetState hands it to the window again later.
    m_caption = text;
    if (GetHandle())
        GetHandle()->setToolTip(text);
}

void CSkinButton::CenterAt(int x, int y)
{
    QSize size = pictureSize(m_stateImage);
    // With no picture loaded, the window's present size is used for centring.
    if (size.isEmpty())
        size = QSize(GetClientWidth(), GetClientHeight());
    // A 40 x 20 picture centred at (100, 50) gets its corner at (80, 40).
    SetLogicalGeometry(QRect(x - size.width() / 2, y - size.height() / 2, size.width(), size.height()));
}

QPoint CSkinButton::positionInParent() const
{
    return GetHandle() ? GetHandle()->geometry().topLeft() : QPoint();
}

void CSkinButton::Paint(const DrawItem& drawItem)
{
    if (!drawItem.painter || drawItem.action != DrawAction::Entire)
        return;
    const QSize itemSize = drawItem.rect.size();
    QImage stateBitmap;
    if (m_stateImage) {
        // Stays in use when there is no background or blending fails.
        stateBitmap = m_stateImage->GetBitmap(CSkinImage::Picture, 0);
        if (m_background) {
            const QSize backgroundSize = pictureSize(m_background);
            // A background that covers the whole parent is cut where the button lies. Any other is
            // cut from its middle: a 60 wide background under a 40 wide button starts at 30 - 20 =
            // 10.
            const QPoint cut = m_backgroundIsWholeParent
                ? positionInParent()
                : QPoint(backgroundSize.width() / 2 - itemSize.width() / 2,
                         backgroundSize.height() / 2 - itemSize.height() / 2);
            // The background must be set before ComposeAt blends the picture over it.
            m_stateImage->SetBitmap(m_background->GetBitmap(CSkinImage::Picture, 0), CSkinImage::Background, 0);
            if (m_stateImage->ComposeAt(CSkinImage::ComposeMode::Keep, cut.x(), cut.y(), 0, 0) > 0)
                stateBitmap = m_stateImage->GetBitmap(CSkinImage::Result, 0);
        }
    }
    QImage iconBitmap;
    QPoint iconAt;
    if (m_iconImage) {
        const QSize iconSize = pictureSize(m_iconImage);
        iconAt = QPoint((itemSize.width() - iconSize.width()) >> 1, (itemSize.height() - iconSize.height()) >> 1);
        iconBitmap = m_iconImage->GetBitmap(CSkinImage::Picture, 0);
        if (m_stateImage) {
            // The icon is blended with the state picture at the same offset at which it is drawn,
            // so its edges match what lies beneath.
            m_iconImage->SetBitmap(m_stateImage->GetBitmap(CSkinImage::Picture, 0), CSkinImage::Background, 0);
            if (m_iconImage->ComposeAt(CSkinImage::ComposeMode::Keep, iconAt.x(), iconAt.y(), 0, 0) > 0)
                iconBitmap = m_iconImage->GetBitmap(CSkinImage::Result, 0);
        }
    }
    if (!stateBitmap.isNull())
        drawItem.painter->drawImage(QPoint(0, 0), stateBitmap, QRect(QPoint(0, 0), itemSize));
    // Drawn second, on top of the state picture.
    if (!iconBitmap.isNull())
        drawItem.painter->drawImage(iconAt, iconBitmap);
}
