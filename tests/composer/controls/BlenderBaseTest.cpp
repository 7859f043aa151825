// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/BlenderBase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// Checks byte blending and the bitmap helpers around it, using small images built in memory and
// static calls, so no window or resource is needed. The expected colours follow one formula per
// byte, (mask * fill + (255 - mask) * image) / 256 with the fraction dropped. It is tested first
// on raw arrays and then through the whole-image blends, which answer unusable input with a null
// image. The remaining tests cover tiling and turning a bitmap into the region of its
// non-transparent pixels. No state passes from one test to the next.
TEST(BlenderBaseTest, BlendPixelsMixesEachByteAndDividesBy256)
{
    struct Row {
        std::uint8_t mask, fill, image, out;
    };
    // Row three shows the rounding: 128 * 200 + 127 * 100 = 38300, and 38300 / 256 = 149.6, which
    // is cut to 149. Dividing by 255 would give 150, so these rows pin the divisor as well as the
    // weights.
    const Row rows[] = {
        {255, 255, 0, 254},  // a fully clear mask still loses one step of a white fill
        {0, 255, 200, 199},  // a black mask keeps the image, scaled by 255/256 too
        {128, 200, 100, 149},
        {255, 0, 255, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.mask));
        const std::array<std::uint8_t, 4> mask{row.mask, row.mask, row.mask, row.mask};
        const std::array<std::uint8_t, 4> fill{row.fill, row.fill, row.fill, row.fill};
        const std::array<std::uint8_t, 4> image{row.image, row.image, row.image, row.image};
        std::array<std::uint8_t, 4> out{};
        CBlenderBase::BlendPixels(mask.data(), fill.data(), image.data(), out.data(), 4);
        EXPECT_EQ(out[0], row.out);
        EXPECT_EQ(out[3], row.out);
    }
}

TEST(BlenderBaseTest, BlendPixelsLeavesTheBytesPastTheLastWholeFour)
{
    const std::array<std::uint8_t, 7> mask{}, fill{}, image{255, 255, 255, 255, 255, 255, 255};
    std::array<std::uint8_t, 7> out{};
    // The output starts at 7, a value the blend would not produce here: a black mask over an image
    // byte of 255 gives 254. A byte that still reads 7 was therefore not touched.
    out.fill(7);
    CBlenderBase::BlendPixels(mask.data(), fill.data(), image.data(), out.data(), 7);
    EXPECT_EQ(out[3], 254);
    EXPECT_EQ(out[4], 7) << "a byte beyond the multiple of four was written";
    EXPECT_EQ(out[6], 7);
}

TEST(BlenderBaseTest, MaskChannelsMixTheirOwnColourChannel)
{
    QImage mask(3, 2, QImage::Format_RGB32);
    mask.fill(qRgb(255, 0, 0));
    const QImage fill = CBlenderBase::CreateSolidBitmap(0x00C8C8C8, 3, 2); // grey 200
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    const QImage out = CBlenderBase::BlendThroughMask(mask, fill, image);
    ASSERT_EQ(out.size(), QSize(3, 2));
    // Only the red mask byte is set, so red comes from the fill (255 * 200 / 256 = 199), while
    // green and blue keep the image, each one step darker: 20 becomes 19 and 30 becomes 29.
    EXPECT_EQ(out.pixel(2, 1), qRgb(199, 19, 29));
}

TEST(BlenderBaseTest, SolidBitmapTakesColorrefOrder)
{
    const QImage solid = CBlenderBase::CreateSolidBitmap(0x00302010, 2, 3);
    ASSERT_EQ(solid.size(), QSize(2, 3));
    // The lowest byte of the colour is red and the third is blue, the reverse of QRgb, so 0x302010
    // has red 0x10.
    EXPECT_EQ(solid.pixel(1, 2), qRgb(0x10, 0x20, 0x30));
}

TEST(BlenderBaseTest, BlendFailsWhenAnInputIsMissingOrTooSmall)
{
    const QImage image = CBlenderBase::CreateSolidBitmap(0, 4, 4);
    const QImage small = CBlenderBase::CreateSolidBitmap(0, 3, 4);
    EXPECT_TRUE(CBlenderBase::BlendThroughMask(QImage(), image, image).isNull());
    EXPECT_TRUE(CBlenderBase::BlendThroughMask(image, small, image).isNull());
    // Each operand is made narrower in turn, because a blend that measured only one of them would
    // read past the end of the other.
    EXPECT_TRUE(CBlenderBase::BlendThroughMask(small, image, image).isNull());
    EXPECT_TRUE(CBlenderBase::BlendOnColor(image, QImage(), 0).isNull());
    EXPECT_FALSE(CBlenderBase::BlendOnColor(image, image, 0).isNull());
}

TEST(BlenderBaseTest, BlendThroughMaskRectTakesTheFillAtTheOffsetOnlyWhenTheImageFits)
{
    QImage source(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            source.setPixel(x, y, qRgb(40 * x, 60 * y, 0));
    const QImage white = CBlenderBase::CreateSolidBitmap(0xFFFFFF, 2, 2);
    const QImage image = CBlenderBase::CreateSolidBitmap(0, 2, 2);

    const QImage out = CBlenderBase::BlendThroughMaskRect(white, source, image, 4, 2);
    ASSERT_EQ(out.size(), QSize(2, 2));
    // Output pixel (1, 1) takes its fill from source pixel (4 + 1, 2 + 1), which is (200, 180, 0).
    // The offset (4, 2) is the largest that fits, since 4 + 2 = 6 and 2 + 2 = 4 reach the source's
    // edges exactly.
    EXPECT_EQ(out.pixel(1, 1), qRgb(199, 179, 0)) << "fill not cut at the offset";

    // One step further in either direction, or a negative offset, fails as a whole; the result is
    // not clipped to the part that overlaps.
    EXPECT_TRUE(CBlenderBase::BlendThroughMaskRect(white, source, image, 5, 0).isNull());
    EXPECT_TRUE(CBlenderBase::BlendThroughMaskRect(white, source, image, 0, 3).isNull());
    EXPECT_TRUE(CBlenderBase::BlendThroughMaskRect(white, source, image, -1, 0).isNull());
}

TEST(BlenderBaseTest, TileBitmapRepeatsFromTheTopLeftAndCutsAtTheEdges)
{
    QImage source(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            source.setPixel(x, y, qRgb(x * 50, y * 50, 7));
    const QImage tiled = CBlenderBase::TileBitmap(source, QSize(7, 5));
    ASSERT_EQ(tiled.size(), QSize(7, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(tiled.pixel(x, y), source.pixel(x % 3, y % 2)) << x << "," << y;

    const QImage flat = CBlenderBase::TileBitmap(source, QSize(4, 1));
    EXPECT_EQ(flat.pixel(3, 0), source.pixel(0, 0));
    // A null source still yields a bitmap of the requested size; its pixels are not checked.
    EXPECT_EQ(CBlenderBase::TileBitmap(QImage(), QSize(2, 2)).size(), QSize(2, 2));
}

TEST(BlenderBaseTest, RegionOfAWideAlternatingRowHasOneRectanglePerOpaquePixel)
{
    QImage row(4096, 1, QImage::Format_RGB32);
    for (int x = 0; x < row.width(); ++x)
        row.setPixel(x, 0, x % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const auto region = CBlenderBase::BitmapToRegion(row, 0xFFFFFF);
    ASSERT_TRUE(region);
    // No two opaque pixels touch, so none can merge into a wider rectangle, and the 2048 odd
    // columns each need their own.
    EXPECT_EQ(region->rectCount(), 2048);
    EXPECT_FALSE(region->contains(QPoint(0, 0)));
    EXPECT_TRUE(region->contains(QPoint(4095, 0)));
}

TEST(BlenderBaseTest, RegionComparesTheWholeColour)
{
    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 255, 255));
    image.setPixel(1, 0, qRgb(255, 255, 254)); // nearly white is still solid
    image.setPixel(2, 0, qRgb(255, 255, 255));
    const auto region = CBlenderBase::BitmapToRegion(image, 0xFFFFFF);
    ASSERT_TRUE(region);
    EXPECT_EQ(*region, QRegion(1, 0, 1, 1));

    image.fill(qRgb(255, 255, 255));
    // An image that is transparent throughout gives a region that exists but is empty, whereas a
    // null image gives no region at all. Callers have to test for the second case before
    // dereferencing.
    EXPECT_TRUE(CBlenderBase::BitmapToRegion(image, 0xFFFFFF)->isEmpty());
    EXPECT_FALSE(CBlenderBase::BitmapToRegion(QImage(), 0xFFFFFF));
}

} // namespace
