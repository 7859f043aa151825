// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/installer/config/PngWriter.h"

#include <png.h>

#include <csetjmp>

namespace configtest {
namespace {

// Builds a PNG in memory with libpng. writePng prepares the libpng structs, the row pointers and
// the palette, writeInto makes the libpng calls in their required order, and appendBytes adds each
// piece of output to the vector registered as the io pointer. An error during writing comes back
// as false, and the result is then empty.
void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<ByteVector*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

// Only C data lives in this frame, so libpng's longjmp on an error is safe.
bool writeInto(png_structp png, png_infop info, const PngPicture& picture, png_bytepp rows,
               png_colorp palette, ByteVector* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, appendBytes, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 picture.bitDepth, picture.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (palette)
        png_set_PLTE(png, info, palette, static_cast<int>(picture.palette.size()));
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

} // namespace

ByteVector writePng(const PngPicture& picture)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    // png_write_image reads one pointer for each line of the height, so picture.rows must hold
    // that many rows.
    for (const ByteVector& row : picture.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    std::vector<png_color> palette;
    for (const auto& entry : picture.palette)
        palette.push_back(png_color{entry[0], entry[1], entry[2]});
    ByteVector out;
    const bool written = writeInto(png, info, picture, rows.data(), palette.empty() ? nullptr : palette.data(), &out);
    // This runs after success and failure alike, because writeInto returns normally in both cases.
    png_destroy_write_struct(&png, &info);
    return written ? out : ByteVector{};
}

} // namespace configtest
