// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace skin {

// One skin picture as the installer keeps it: top-down rows of width * 3 bytes in B G R order.
// The mask, present only for 8-bit RGBA pictures, has the same layout and holds 255 - alpha in
// all three bytes of each pixel.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> mask;
};

// Skin art is a few hundred pixels wide; anything beyond this is refused before libpng or we
// allocate rows for it.
inline constexpr std::uint32_t kMaxPictureSide = 8192;

// Decodes a PNG held in memory. Pictures of fewer than 8 bits per pixel, damaged or truncated
// files, palette indexes past the palette and oversized pictures give no picture.
std::optional<DecodedPicture> decodePng(const std::uint8_t* data, std::size_t size);

// Byte count of a top-down B G R buffer of the given size; nothing when a side is not
// positive or exceeds kMaxPictureSide.
std::optional<std::size_t> pictureBytes(int width, int height);

} // namespace skin
