// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/BlenderBase.h"

#include "platform/suite/BitmapUtil.h"

#include <QPainter>

#include <algorithm>

// Builds the pictures of the skinned controls by tiling, filling and mixing images byte by byte.
// The public blend functions all end in BlendThroughMask, which brings mask, fill and image to one
// size and byte layout before BlendPixels runs over the raw buffers. That shared layout is what
// lets a single index address the same channel of the same pixel in each buffer. Sizes are checked
// beforehand, and failures come back as null images.
QImage CBlenderBase::TileBitmap(const QImage& source, QSize size)
{
    QImage tiled(size, QImage::Format_RGB32);
    if (tiled.isNull() || source.isNull())
        return tiled;
    tiled.fill(Qt::black);
    QPainter painter(&tiled);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const int stripHeight = std::min(source.height(), size.height());
    for (int x = 0; x < size.width(); x += source.width())
        painter.drawImage(QPoint(x, 0), source, QRect(0, 0, source.width(), stripHeight));
    // A separate copy of the finished top row, so the painter does not read from the image it is
    // drawing on. A 10 by 10 source over 25 by 25 is drawn at x 0, 10 and 20, then the strip is
    // repeated at y 10 and 20.
    const QImage strip = tiled.copy(0, 0, size.width(), stripHeight);
    for (int y = stripHeight; y < size.height(); y += stripHeight)
        painter.drawImage(QPoint(0, y), strip);
    return tiled;
}

void CBlenderBase::BlendPixels(const std::uint8_t* mask, const std::uint8_t* fill,
                               const std::uint8_t* image, std::uint8_t* out, std::size_t count)
{
    const std::size_t whole = count & ~std::size_t{3};
    for (std::size_t i = 0; i < whole; ++i) {
        const unsigned m = mask[i];
        // Shifting by 8 divides by 256, not 255, so results come out slightly dark: mask 255 over
        // fill 255 gives 65025 >> 8 = 254. Mask 128, fill 200 and image 100 give 38300 >> 8 = 149.
        out[i] = static_cast<std::uint8_t>((fill[i] * m + image[i] * (255 - m)) >> 8);
    }
}

QImage CBlenderBase::CreateSolidBitmap(std::uint32_t colour, int width, int height)
{
    QImage solid(width, height, QImage::Format_RGB32);
    if (!solid.isNull())
        solid.fill(CKBitmapUtil::toRgb(colour));
    return solid;
}

namespace {

// Three bytes a pixel, rows padded to four bytes: the layout the mix runs over, padding included.
QImage asRgb888(const QImage& image, QSize size)
{
    // Cutting to the common size first gives each buffer the same row length; a width of 5 takes
    // 15 bytes, padded to 16.
    return image.copy(QRect(QPoint(0, 0), size)).convertToFormat(QImage::Format_RGB888);
}

bool covers(const QImage& image, QSize size)
{
    return !image.isNull() && image.width() >= size.width() && image.height() >= size.height();
}

} // namespace

QImage CBlenderBase::BlendThroughMask(const QImage& mask, const QImage& fill, const QImage& image)
{
    // QImage::copy fills whatever lies outside its source with zeros, so a mask that is too small
    // would pass as black instead of failing.
    if (image.isNull() || !covers(mask, image.size()) || !covers(fill, image.size()))
        return {};
    const QImage maskBytes = asRgb888(mask, image.size());
    const QImage fillBytes = asRgb888(fill, image.size());
    const QImage imageBytes = asRgb888(image, image.size());
    QImage out(image.size(), QImage::Format_RGB888);
    if (out.isNull() || maskBytes.isNull() || fillBytes.isNull() || imageBytes.isNull())
        return {};
    // Rows are padded to four bytes, so the size is a multiple of 4 and BlendPixels leaves no byte
    // of out unwritten.
    BlendPixels(maskBytes.constBits(), fillBytes.constBits(), imageBytes.constBits(), out.bits(),
                static_cast<std::size_t>(out.sizeInBytes()));
    return out.convertToFormat(QImage::Format_RGB32);
}

QImage CBlenderBase::BlendThroughMaskRect(const QImage& mask, const QImage& fillSource,
                                          const QImage& image, int x, int y)
{
    if (image.isNull() || fillSource.isNull() || x < 0 || y < 0
        || x + image.width() > fillSource.width() || y + image.height() > fillSource.height())
        return {};
    return BlendThroughMask(mask, fillSource.copy(x, y, image.width(), image.height()), image);
}

QImage CBlenderBase::BlendOnColor(const QImage& mask, const QImage& image, std::uint32_t colour)
{
    if (image.isNull())
        return {};
    return BlendThroughMask(mask, CreateSolidBitmap(colour, image.width(), image.height()), image);
}

std::optional<QRegion> CBlenderBase::BitmapToRegion(const QImage& bitmap, std::uint32_t transparent)
{
    if (bitmap.isNull())
        return std::nullopt;
    CKBitmapUtil util;
    util.CreateBitmapFromHandle(bitmap);
    return util.BitmapToRegion(BitmapType::Loaded, 0, transparent);
}
