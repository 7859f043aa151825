// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/internal/Blend.h"

#include "installer/config/SkinImage.h"

namespace pages {

// Prepares skin images for painting, with the plain picture as fallback whenever no composed one
// is available. BlendedOver changes `image` itself: it installs the background layer and composes
// in place, which is why that parameter is not const.
QImage BlendedOver(CSkinImage* image, const CSkinImage* background, QPoint at)
{
    if (!image)
        return {};
    if (background) {
        image->SetBitmap(background->GetBitmap(CSkinImage::Picture, 0), CSkinImage::Background, 0);
        // Result is read after a positive return; zero or less falls through to the plain picture.
        if (image->ComposeAt(CSkinImage::ComposeMode::Keep, at.x(), at.y(), 0, 0) > 0)
            return image->GetBitmap(CSkinImage::Result, 0);
    }
    return image->GetBitmap(CSkinImage::Picture, 0);
}

QSize PictureSize(const CSkinImage* image)
{
    return image ? QSize(image->GetWidth(CSkinImage::Picture), image->GetHeight(CSkinImage::Picture)) : QSize(0, 0);
}

QImage BestBitmap(const CSkinImage* image)
{
    if (!image)
        return {};
    const QImage composed = image->GetBitmap(CSkinImage::Result, 0);
    return composed.isNull() ? image->GetBitmap(CSkinImage::Picture, 0) : composed;
}

} // namespace pages
