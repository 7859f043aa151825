// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/SkinImage.h"

#include "tests/installer/config/PngWriter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <random>

using configtest::PngPicture;
using configtest::writePng;

namespace {

// Colour of one pixel of a bank as R, G, B.
std::array<int, 3> rgbAt(const CSkinImage& image, int bank, int x, int y)
{
    // The local QImage keeps the pixels alive while `pixel` points into them. Slot 0 of the bank
    // must hold a bitmap that contains (x, y), because nothing is checked here.
    const QImage bitmap = image.GetBitmap(bank, 0);
    const std::uint8_t* pixel = bitmap.constScanLine(y) + 3 * x;
    // The banks store 24-bit pixels as B, G, R, so byte 2 is red and the order is turned round for
    // the comparisons.
    return {pixel[2], pixel[1], pixel[0]};
}

bool load(CSkinImage& image, const ByteVector& png)
{
    return image.LoadPngMemory(png.data(), png.size());
}

// Serves the tests that need a picture with a mask. They rely on its width of 2 and on the alpha
// values 255 and 128, so changing either breaks expectations further down.
PngPicture rgbaPicture()
{
    // 2 x 1: opaque red, half-transparent green.
    return {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {{255, 0, 0, 255, 0, 200, 0, 128}}, {}};
}

} // namespace

TEST(SkinImage, PalettePictureGivesPaletteColoursAndNoMask)
{
    // The pixel row holds the indices 2, 0, 1 rather than 0, 1, 2, so a decoder that ignored the
    // indices and copied the palette in order would fail.
    const PngPicture picture{3, 1, PNG_COLOR_TYPE_PALETTE, 8, {{2, 0, 1}},
                       {{{10, 20, 30}}, {{40, 50, 60}}, {{70, 80, 90}}}};
    CSkinImage image;
    ASSERT_TRUE(load(image, writePng(picture)));
    EXPECT_EQ(image.GetWidth(CSkinImage::Picture), 3);
    EXPECT_EQ(image.GetHeight(CSkinImage::Picture), 1);
    // Index 2 selects the third palette entry, 70, 80, 90.
    EXPECT_EQ(rgbAt(image, CSkinImage::Picture, 0, 0), (std::array<int, 3>{70, 80, 90}));
    EXPECT_EQ(rgbAt(image, CSkinImage::Picture, 1, 0), (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(rgbAt(image, CSkinImage::Picture, 2, 0), (std::array<int, 3>{40, 50, 60}));
    EXPECT_TRUE(image.GetBitmap(CSkinImage::Mask, 0).isNull()) << "a palette picture has no alpha";
}

TEST(SkinImage, RgbaPictureGivesInvertedAlphaMask)
{
    CSkinImage image;
    ASSERT_TRUE(load(image, writePng(rgbaPicture())));
    EXPECT_EQ(rgbAt(image, CSkinImage::Picture, 0, 0), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(rgbAt(image, CSkinImage::Picture, 1, 0), (std::array<int, 3>{0, 200, 0}));
    // The mask holds 255 - alpha in all three channels: alpha 255 becomes 0 and alpha 128 becomes
    // 127. A mask byte is therefore the weight of the background, not of the picture.
    EXPECT_EQ(rgbAt(image, CSkinImage::Mask, 0, 0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(rgbAt(image, CSkinImage::Mask, 1, 0), (std::array<int, 3>{127, 127, 127}));
}

TEST(SkinImage, PixelKindsDecodeToTheirColours)
{
    struct Case {
        const char* name;
        PngPicture picture;
        std::array<int, 3> rgb;
        // Whether the load must also fill slot 0 of the mask bank. Every row here expects none,
        // also the grey pictures with alpha and the 16-bit RGBA one; an 8-bit RGBA picture does
        // give a mask, as the test above shows.
        bool mask;
    };
    // Grey is spread over three equal channels. PNG stores 16-bit samples with the high byte
    // first, and just that byte survives: 0xAB 0x01 becomes 0xAB. The low bytes differ from the
    // high ones, so a decoder that picks the wrong half is noticed.
    const Case cases[] = {
        {"8-bit grey", {1, 1, PNG_COLOR_TYPE_GRAY, 8, {{77}}, {}}, {77, 77, 77}, false},
        {"8-bit grey with alpha", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{90, 10}}, {}}, {90, 90, 90}, false},
        {"8-bit RGB", {1, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3}}, {}}, {1, 2, 3}, false},
        {"16-bit grey", {1, 1, PNG_COLOR_TYPE_GRAY, 16, {{0xAB, 0x01}}, {}}, {0xAB, 0xAB, 0xAB}, false},
        {"16-bit grey with alpha", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {{0x40, 0x11, 0x80, 0x22}}, {}},
         {0x40, 0x40, 0x40}, false},
        {"16-bit RGB", {1, 1, PNG_COLOR_TYPE_RGB, 16, {{0x10, 1, 0x20, 2, 0x30, 3}}, {}}, {0x10, 0x20, 0x30}, false},
        {"16-bit RGBA", {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {{0x50, 1, 0x60, 2, 0x70, 3, 0x80, 4}}, {}},
         {0x50, 0x60, 0x70}, false},
    };
    for (const Case& c : cases) {
        // Adds the row's name to any failure, since the checks below are the same for all rows.
        SCOPED_TRACE(c.name);
        CSkinImage image;
        ASSERT_TRUE(load(image, writePng(c.picture)));
        EXPECT_EQ(rgbAt(image, CSkinImage::Picture, 0, 0), c.rgb);
        EXPECT_EQ(!image.GetBitmap(CSkinImage::Mask, 0).isNull(), c.mask);
    }
}

TEST(SkinImage, PicturesBelowEightBitsAreRefused)
{
    // One byte holds the whole row: 0xA5 is eight pixels of one bit.
    const PngPicture oneBit{8, 1, PNG_COLOR_TYPE_GRAY, 1, {{0xA5}}, {}};
    // 0x01 packs the two four-bit indices 0 and 1. Both lie inside the palette, so the bit depth
    // is the sole reason to refuse this picture.
    const PngPicture fourBitPalette{2, 1, PNG_COLOR_TYPE_PALETTE, 4, {{0x01}}, {{{0, 0, 0}}, {{9, 9, 9}}}};
    for (const PngPicture& picture : {oneBit, fourBitPalette}) {
        CSkinImage image;
        EXPECT_FALSE(load(image, writePng(picture)));
        // The image was new before the load, so a refused picture must leave the bank empty.
        EXPECT_TRUE(image.GetBitmap(CSkinImage::Picture, 0).isNull());
    }
}

TEST(SkinImage, PaletteIndexPastThePaletteIsRefused)
{
    // Index 5 into a palette of two entries: a damaged file that must not read past the palette.
    const PngPicture picture{2, 1, PNG_COLOR_TYPE_PALETTE, 8, {{0, 5}}, {{{1, 1, 1}}, {{2, 2, 2}}}};
    const ByteVector png = writePng(picture);
    // An empty vector means the writer gave up. There is then nothing to load, and the test is
    // skipped instead of failing.
    if (png.empty())
        GTEST_SKIP() << "libpng refuses to write the damaged picture";
    CSkinImage image;
    // Index 0 is valid and index 5 is not, so a single bad pixel has to refuse the whole picture.
    EXPECT_FALSE(load(image, png));
}

TEST(SkinImage, DamagedDataGivesNoPictureAndKeepsTheOldOne)
{
    CSkinImage image;
    const ByteVector good = writePng(rgbaPicture());
    ASSERT_TRUE(load(image, good));

    // Ten bytes, longer than the eight-byte PNG signature, so the data has to be turned down for
    // its content and not for its length.
    const ByteVector notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
    EXPECT_FALSE(load(image, notPng));
    EXPECT_FALSE(image.LoadPngMemory(nullptr, 0));
    // The seed is fixed and the output of mt19937 is laid down by the C++ standard, so a failing
    // round can be repeated.
    std::mt19937 random(20261219);
    for (int round = 0; round < 300; ++round) {
        ByteVector damaged = good;
        if (round % 2 == 0) {
            // Even rounds cut the file short. The new length runs from 8 to size - 1, so the PNG
            // signature stays whole and the damage reaches the code behind the signature check.
            damaged.resize(8 + random() % (good.size() - 8));
        } else {
            const std::size_t at = 8 + random() % (good.size() - 8);
            // Odd rounds change one byte behind the signature. The XOR value lies between 1 and
            // 255 and is never 0, so the byte really differs afterwards.
            damaged[at] = static_cast<std::uint8_t>(damaged[at] ^ (1 + random() % 255));
        }
        // Each damaged file is loaded twice: into an empty image, and into the one that already
        // holds a picture, where a failure halfway could also harm the old bitmaps.
        CSkinImage fresh;
        fresh.LoadPngMemory(damaged.data(), damaged.size()); // either outcome, but no crash
        load(image, damaged);
    }
    // Forty bytes are the signature (8), the complete IHDR chunk (25) and seven bytes of the next
    // chunk: a valid header without any pixel data.
    EXPECT_FALSE(load(image, ByteVector(good.begin(), good.begin() + 40)));
    // Just the width is compared, because a round that did load may have replaced the pixels.
    EXPECT_EQ(image.GetWidth(CSkinImage::Picture), 2) << "a failed load replaced the picture";
}

TEST(SkinImage, OversizedHeaderIsRefusedBeforeAllocating)
{
    // 100000 x 100000 in the header: libpng would want 30 GB of rows.
    ByteVector png = writePng({1, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3}}, {}});
    const std::uint32_t side = 100000;
    // Overwrites width (bytes 16 to 19) and height (bytes 20 to 23) of the header, high byte
    // first. The offset 16 is 8 bytes of signature, 4 of chunk length and 4 of chunk type. 100000
    // is 0x000186A0, so each side is written as 00 01 86 A0.
    for (int i = 0; i < 2; ++i)
        for (int b = 0; b < 4; ++b)
            png[16 + 4 * i + b] = static_cast<std::uint8_t>(side >> (24 - 8 * b));
    CSkinImage image;
    EXPECT_FALSE(load(image, png));
    // The buffer holds far fewer bytes than such a bitmap needs, so SetDib has to refuse the size
    // before it reads any pixel.
    EXPECT_FALSE(image.SetDib(100000, 100000, png.data(), CSkinImage::Picture, 0));

    // An ancillary chunk behind the header that claims 1.9 GB of a file of a few bytes: libpng
    // would allocate it all before reading.
    ByteVector claim = writePng({1, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3}}, {}});
    // A chunk starts with its length, high byte first, and then its type: 0x73737373 is
    // 1,936,946,035 bytes, while just four more bytes follow the type.
    const ByteVector chunk = {0x73, 0x73, 0x73, 0x73, 's', 'P', 'L', 'T', 0, 0, 0, 0};
    // 33 is the 8-byte signature plus 25 bytes of IHDR: length 4, type 4, data 13 and CRC 4. The
    // header itself stays valid, so the reader gets as far as the new chunk.
    claim.insert(claim.begin() + 33, chunk.begin(), chunk.end()); // behind signature and IHDR
    EXPECT_FALSE(load(image, claim));
}

TEST(SkinImage, LoadingAPictureWithoutAlphaDropsTheOldMask)
{
    CSkinImage image;
    ASSERT_TRUE(load(image, writePng(rgbaPicture())));
    // The second picture has the same 2 x 1 size as the first. A change of size can't be what
    // removes the mask; the load itself has to clear it, or the new picture would be blended with
    // the alpha of the old one.
    ASSERT_TRUE(load(image, writePng({2, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}}, {}})));
    EXPECT_TRUE(image.GetBitmap(CSkinImage::Mask, 0).isNull());
}

TEST(SkinImage, BlendUsesTheMaskAndShiftsByEight)
{
    // Picture pixels: opaque 255, fully transparent, half transparent.
    const PngPicture picture{3, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8,
                       {{255, 255, 255, 255, 200, 100, 50, 0, 100, 100, 100, 128}}, {}};
    CSkinImage image;
    ASSERT_TRUE(load(image, writePng(picture)));
    // Rows are packed without padding: three pixels take nine bytes, not the twelve of a row
    // aligned to four. In R, G, B order each background pixel is 120, 80, 40.
    const std::uint8_t background[] = {40, 80, 120, 40, 80, 120, 40, 80, 120}; // B G R
    ASSERT_TRUE(image.SetDib(3, 1, background, CSkinImage::Background, 0));

    // Compose returns 1 on success and -1 on refusal. For each channel the expected result is
    // (background * m + picture * (255 - m)) >> 8, with m from the mask. Shifting by eight divides
    // by 256 rather than 255, so even an opaque or a fully transparent pixel comes out slightly
    // darker.
    EXPECT_EQ(image.Compose(CSkinImage::ComposeMode::Keep, 0, 0), 1);
    // Opaque: 255 * 255 >> 8 = 254.
    EXPECT_EQ(rgbAt(image, CSkinImage::Result, 0, 0), (std::array<int, 3>{254, 254, 254}));
    // Transparent: the background byte * 255 >> 8.
    EXPECT_EQ(rgbAt(image, CSkinImage::Result, 1, 0),
              (std::array<int, 3>{120 * 255 >> 8, 80 * 255 >> 8, 40 * 255 >> 8}));
    // Alpha 128, m = 127: (background * 127 + 100 * 128) >> 8.
    EXPECT_EQ(rgbAt(image, CSkinImage::Result, 2, 0),
              (std::array<int, 3>{(120 * 127 + 100 * 128) >> 8, (80 * 127 + 100 * 128) >> 8,
                                  (40 * 127 + 100 * 128) >> 8}));
}

TEST(SkinImage, ComposeNeedsMaskBackgroundOfTheSameSizeAndAMode)
{
    CSkinImage noAlpha;
    ASSERT_TRUE(load(noAlpha, writePng({1, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3}}, {}})));
    const std::uint8_t pixel[] = {1, 2, 3};
    // The background fits the picture, which leaves the missing mask as the reason for the
    // refusal.
    noAlpha.SetDib(1, 1, pixel, CSkinImage::Background, 0);
    EXPECT_EQ(noAlpha.Compose(CSkinImage::ComposeMode::Keep, 0, 0), -1) << "no mask, no compose";

    CSkinImage image;
    ASSERT_TRUE(load(image, writePng(rgbaPicture())));
    EXPECT_EQ(image.Compose(CSkinImage::ComposeMode::Keep, 0, 0), -1) << "no background";
    // Nine bytes serve both backgrounds below: 3 x 1 uses all of them and 2 x 1 the first six.
    const std::uint8_t wide[] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    image.SetDib(3, 1, wide, CSkinImage::Background, 0);
    EXPECT_EQ(image.Compose(CSkinImage::ComposeMode::Keep, 0, 0), -1) << "background of another size";
    // From here on picture, mask and background agree in size, so the next two calls differ in the
    // mode alone.
    image.SetDib(2, 1, wide, CSkinImage::Background, 0);
    EXPECT_EQ(image.Compose(CSkinImage::ComposeMode::Release, 0, 0), -1);
    // This call succeeds right after the refused Release, so that refusal must have left the
    // bitmaps in place.
    EXPECT_EQ(image.Compose(CSkinImage::ComposeMode::ComposeAndRelease, 0, 0), 1);
    EXPECT_EQ(image.Compose(CSkinImage::ComposeMode::Keep, 1, 0), -1) << "the second set is empty";
}

TEST(SkinImage, ComposeAtCutsThePieceAndKeepsTheWholeBackground)
{
    CSkinImage image;
    // Alpha 0 gives a mask of 255, so the result shows nothing but the background, darkened by the
    // shift: the bright byte 200 becomes 199.
    ASSERT_TRUE(load(image, writePng({1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {{0, 0, 0, 0}}, {}})));
    // 3 x 2 background whose pixel (2, 1) is the only bright one.
    std::uint8_t background[18] = {};
    // Pixel (2, 1) is number 1 * 3 + 2 = 5 in row order and starts at byte 15. That byte is its
    // blue one, so the brightness is expected in the third value of rgbAt.
    background[3 * (3 + 2)] = 200;
    ASSERT_TRUE(image.SetDib(3, 2, background, CSkinImage::Background, 0));

    EXPECT_EQ(image.ComposeAt(CSkinImage::ComposeMode::Keep, 2, 1, 0, 0), 1);
    EXPECT_EQ(rgbAt(image, CSkinImage::Result, 0, 0), (std::array<int, 3>{0, 0, 200 * 255 >> 8}));
    // Composing a piece must not put that piece in place of the background, because the next cut
    // is taken from the same bitmap.
    EXPECT_EQ(image.GetWidth(CSkinImage::Background), 3);
    EXPECT_EQ(image.GetHeight(CSkinImage::Background), 2);

    // A cut past the edge sees black there instead of reading outside the bitmap.
    EXPECT_EQ(image.ComposeAt(CSkinImage::ComposeMode::Keep, 5, 5, 0, 0), 1);
    EXPECT_EQ(rgbAt(image, CSkinImage::Result, 0, 0), (std::array<int, 3>{0, 0, 0}));
}

TEST(SkinImage, BanksShareOneSizeAndForgetItWhenEmpty)
{
    CSkinImage image;
    const std::uint8_t bits[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_TRUE(image.SetDib(2, 2, bits, 4, 0));
    // A second bitmap of the same size joins the bank, in another slot.
    ASSERT_TRUE(image.SetDib(2, 2, bits, 4, 7));
    // Pixel (1, 1) starts at byte 6 + 3 = 9 and holds 10, 11, 12 as B, G, R. Read bottom-up, the
    // rows would give 6, 5, 4.
    EXPECT_EQ(rgbAt(image, 4, 1, 1), (std::array<int, 3>{12, 11, 10})) << "rows are top-down";
    ASSERT_TRUE(image.SetDib(1, 1, bits, 4, 3));
    EXPECT_TRUE(image.GetBitmap(4, 0).isNull()) << "another size replaces the whole bank";
    EXPECT_EQ(image.GetWidth(4), 1);
    // Slot 3 was the last one in use, so freeing it also resets the size of the bank to 0.
    image.FreeSlot(4, 3);
    EXPECT_EQ(image.GetWidth(4), 0);
    // Refused in turn: a width of zero, missing bits, a bank number out of range, and a slot one
    // past the last.
    EXPECT_FALSE(image.SetDib(0, 1, bits, 4, 0));
    EXPECT_FALSE(image.SetDib(1, 1, nullptr, 4, 0));
    EXPECT_FALSE(image.SetDib(1, 1, bits, 8, 0));
    EXPECT_FALSE(image.SetDib(1, 1, bits, 0, CSkinImage::kSlotCount));
    // A bank number out of range gives a null bitmap on reading, just like an empty slot.
    EXPECT_TRUE(image.GetBitmap(-1, 0).isNull());
}

TEST(SkinImage, SetBitmapStoresAnyFormatAsTwentyFourBits)
{
    QImage argb(2, 1, QImage::Format_ARGB32);
    // A translucent pixel gives the source real alpha, which the 24-bit copy has no room for. The
    // colour is compared on the opaque neighbour.
    argb.setPixel(0, 0, qRgba(10, 20, 30, 40));
    argb.setPixel(1, 0, qRgb(1, 2, 3));
    CSkinImage image;
    ASSERT_TRUE(image.SetBitmap(argb, CSkinImage::Background, 0));
    // BGR888 is the byte order rgbAt relies on for every bank it reads.
    EXPECT_EQ(image.GetBitmap(CSkinImage::Background, 0).format(), QImage::Format_BGR888);
    EXPECT_EQ(rgbAt(image, CSkinImage::Background, 1, 0), (std::array<int, 3>{1, 2, 3}));
    EXPECT_FALSE(image.SetBitmap(QImage(), CSkinImage::Background, 0));
}
