// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <optional>

// Blending and region operations of the skinned controls. Masks are white (255) where the
// background shows and black where the image shows; grey mixes, per colour channel. Colours are
// COLORREF values (red in the low byte). Every image returned is new; a null image means failure.
class CBlenderBase {
public:
    // `source` repeated from the top-left corner over `size`, the last copies cut at the edges;
    // an unfilled image of that size when the source is null.
    static QImage TileBitmap(const QImage& source, QSize size);
    // out[i] = (fill[i] * mask[i] + image[i] * (255 - mask[i])) >> 8 for the first `count`
    // bytes rounded down to a multiple of 4.
    static void BlendPixels(const std::uint8_t* mask, const std::uint8_t* fill,
                            const std::uint8_t* image, std::uint8_t* out, std::size_t count);
    static QImage CreateSolidBitmap(std::uint32_t colour, int width, int height);
    // `image` through `mask` over `fill`, at the image's size; null when any of them is null or
    // the mask or fill is smaller than the image.
    static QImage BlendThroughMask(const QImage& mask, const QImage& fill, const QImage& image);
    // As BlendThroughMask over the image-sized part of `fillSource` at (x, y); null when the
    // image does not fit there.
    static QImage BlendThroughMaskRect(const QImage& mask, const QImage& fillSource,
                                       const QImage& image, int x, int y);
    static QImage BlendOnColor(const QImage& mask, const QImage& image, std::uint32_t colour);
    // The pixels whose colour differs from `transparent`, as rows of one-pixel-high runs;
    // nullopt for a null image.
    static std::optional<QRegion> BitmapToRegion(const QImage& bitmap, std::uint32_t transparent);
};
