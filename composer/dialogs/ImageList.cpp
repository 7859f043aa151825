// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/ImageList.h"

#include "platform/resources/ResourceChain.h"
#include "platform/suite/BitmapUtil.h"

#include <QImage>
#include <QPixmap>

// Decodes a PNG strip, makes its mask colour transparent and cuts it into icons from left to
// right; a missing or undecodable PNG or a width of 0 or less gives an empty list.
std::vector<QIcon> LoadImageList(const ResourceChain& resources, std::uint32_t id, int width,
                                 std::uint32_t maskColour)
{
    std::vector<QIcon> icons;
    const auto bytes = resources.data(restype::kPng, id);
    QImage strip;
    if (!bytes || width <= 0 || !strip.loadFromData(*bytes, "PNG"))
        return icons;
    // With 32 bits per pixel, setPixel takes a colour; on a palette image it would take a colour
    // index.
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    const QRgb mask = CKBitmapUtil::toRgb(maskColour) | 0xFF000000;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (strip.pixel(x, y) == mask)
                strip.setPixel(x, y, qRgba(0, 0, 0, 0));
    // Only whole pieces count: a strip 100 wide cut at 32 gives three icons and drops the last 4
    // pixels.
    for (int left = 0; left + width <= strip.width(); left += width)
        icons.emplace_back(QPixmap::fromImage(strip.copy(left, 0, width, strip.height())));
    return icons;
}
