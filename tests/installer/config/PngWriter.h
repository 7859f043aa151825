// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/payload/ByteVector.h"

#include <array>
#include <cstdint>
#include <vector>

namespace configtest {

// A PNG of exactly the given kind, written by libpng: `rows` are the raw packed rows as the
// format stores them (no filter byte), `palette` the RGB entries of a palette picture.
struct PngPicture {
    int width = 0;
    int height = 0;
    int colourType = 0; // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    std::vector<ByteVector> rows;
    std::vector<std::array<std::uint8_t, 3>> palette;
};

ByteVector writePng(const PngPicture& picture);

} // namespace configtest
