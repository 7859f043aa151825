// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/internal/PngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>

namespace skin {
namespace {

constexpr std::size_t kSignatureSize = 8;

struct MemorySource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

// A read that wants more than is left fails the decode: libpng never sees made-up bytes.
void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (source->size - source->position < length)
        png_error(png, "truncated PNG");
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

void ignoreWarning(png_structp, png_const_charp) {}

// Any libpng error ends the decode with no picture; damaged skin files are not worth a log line.
[[noreturn]] void abandonDecode(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

class PngReadHandles {
public:
    PngReadHandles()
        : m_png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, abandonDecode, ignoreWarning))
        , m_info(m_png ? png_create_info_struct(m_png) : nullptr)
    {
    }
    ~PngReadHandles() { png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr); }
    PngReadHandles(const PngReadHandles&) = delete;
    PngReadHandles& operator=(const PngReadHandles&) = delete;

    bool isValid() const { return m_png && m_info; }
    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    png_structp m_png;
    png_infop m_info;
};

// libpng's error exit longjmps back into this frame, so nothing with a destructor may live
// here or in the callbacks it reaches.
bool readWholeImage(png_structp png, png_infop info, MemorySource* source)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, source, readFromMemory);
    png_set_sig_bytes(png, static_cast<int>(kSignatureSize));
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

struct PixelLayout {
    int bytesPerPixel = 0;
    bool palette = false;
    bool grey = false;     // one grey value for all three channels
    bool wideChannels = false;
    bool alphaMask = false;
};

std::optional<PixelLayout> layoutOf(png_structp png, png_infop info)
{
    const int bitDepth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    const int bitsPerPixel = png_get_channels(png, info) * bitDepth;
    if (bitsPerPixel < 8)
        return std::nullopt;
    PixelLayout layout;
    layout.bytesPerPixel = bitsPerPixel / 8;
    layout.palette = colourType == PNG_COLOR_TYPE_PALETTE;
    // 16-bit grey with alpha has four bytes per pixel like RGBA but carries one grey value.
    layout.grey = (colourType & PNG_COLOR_MASK_COLOR) == 0;
    layout.wideChannels = bitDepth == 16;
    layout.alphaMask = colourType == PNG_COLOR_TYPE_RGB_ALPHA && bitDepth == 8;
    return layout;
}

bool convertRows(png_structp png, png_infop info, const PixelLayout& layout, DecodedPicture& out)
{
    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (layout.palette && png_get_PLTE(png, info, &palette, &paletteSize) == 0)
        return false;
    png_bytepp rows = png_get_rows(png, info);
    if (!rows)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(out.width) * 3;
    for (int y = 0; y < out.height; ++y) {
        const png_bytep row = rows[y];
        std::uint8_t* target = out.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        std::uint8_t* mask = layout.alphaMask ? out.mask.data() + y * rowBytes : nullptr;
        for (int x = 0; x < out.width; ++x) {
            const png_bytep pixel = row + static_cast<std::size_t>(x) * layout.bytesPerPixel;
            std::uint8_t red, green, blue;
            if (layout.palette) {
                if (pixel[0] >= paletteSize)
                    return false;
                red = palette[pixel[0]].red;
                green = palette[pixel[0]].green;
                blue = palette[pixel[0]].blue;
            } else if (layout.grey) {
                red = green = blue = pixel[0]; // the high byte of a 16-bit grey
            } else {
                const int step = layout.wideChannels ? 2 : 1; // high bytes of 16-bit channels
                red = pixel[0];
                green = pixel[step];
                blue = pixel[2 * step];
            }
            target[3 * x] = blue;
            target[3 * x + 1] = green;
            target[3 * x + 2] = red;
            if (mask) {
                const std::uint8_t inverse = 255 - pixel[3];
                mask[3 * x] = mask[3 * x + 1] = mask[3 * x + 2] = inverse;
            }
        }
    }
    return true;
}

// True when every chunk up to IEND lies inside the file. libpng allocates a chunk's whole
// declared length before it reads the data, so a length no file of this size can hold would
// claim gigabytes for a few bytes.
bool chunksFit(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kFrameBytes = 12; // length, type, CRC
    std::size_t at = kSignatureSize;
    while (size - at >= kFrameBytes) {
        const std::size_t length = png_get_uint_32(data + at);
        if (length > size - at - kFrameBytes)
            return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return true;
        at += kFrameBytes + length;
    }
    return true; // a file cut short fails in the decode itself
}

} // namespace

std::optional<std::size_t> pictureBytes(int width, int height)
{
    if (width <= 0 || height <= 0 || static_cast<std::uint32_t>(width) > kMaxPictureSide
        || static_cast<std::uint32_t>(height) > kMaxPictureSide)
        return std::nullopt;
    // Both sides are bounded, so the product cannot overflow a size_t.
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
}

std::optional<DecodedPicture> decodePng(const std::uint8_t* data, std::size_t size)
{
    if (!data || size < kSignatureSize || png_sig_cmp(data, 0, kSignatureSize) != 0 || !chunksFit(data, size))
        return std::nullopt;
    PngReadHandles handles;
    if (!handles.isValid())
        return std::nullopt;
    MemorySource source{data, size, kSignatureSize};
    if (!readWholeImage(handles.png(), handles.info(), &source))
        return std::nullopt;

    const std::optional<PixelLayout> layout = layoutOf(handles.png(), handles.info());
    if (!layout)
        return std::nullopt;
    DecodedPicture picture;
    picture.width = static_cast<int>(png_get_image_width(handles.png(), handles.info()));
    picture.height = static_cast<int>(png_get_image_height(handles.png(), handles.info()));
    const std::optional<std::size_t> bytes = pictureBytes(picture.width, picture.height);
    if (!bytes)
        return std::nullopt;
    picture.pixels.resize(*bytes);
    if (layout->alphaMask)
        picture.mask.resize(*bytes);
    if (!convertRows(handles.png(), handles.info(), *layout, picture))
        return std::nullopt;
    return picture;
}

} // namespace skin
