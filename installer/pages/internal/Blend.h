// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

class CSkinImage;

namespace pages {

// The picture of `image` blended over the part of `background`'s picture at `at` (page
// coordinates); the plain picture when it cannot be blended, a null image without `image`.
QImage BlendedOver(CSkinImage* image, const CSkinImage* background, QPoint at);
// The size of an image's picture; 0 x 0 without one.
QSize PictureSize(const CSkinImage* image);
// The composed result of an image when there is one, else its picture.
QImage BestBitmap(const CSkinImage* image);

} // namespace pages
