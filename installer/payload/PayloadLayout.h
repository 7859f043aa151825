// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

// Layout of the installer's program file:
//
//   | part             | size     | content                                          |
//   |------------------|----------|--------------------------------------------------|
//   | program image    | variable | the executable itself                            |
//   | payload marker   | 16       | kPayloadMarker                                   |
//   | 7z archive       | variable | starts at the byte after the marker              |
//   | signature block  | variable | platform/trust/SignatureBlock.h; not read here   |
//
// The program carries kPayloadMarker itself, so a marker only counts when an intact 7z start
// header (signature and CRC) follows it.
namespace payload {

// "Quimbel" followed by nine fixed bytes.
inline constexpr std::array<std::uint8_t, 16> kPayloadMarker = {
    'Q', 'u', 'i', 'm', 'b', 'e', 'l',
    0xB6, 0x7C, 0x9E, 0xB0, 0x15, 0x3A, 0xC9, 0x21, 0x41};

// The first six bytes of every 7z archive.
inline constexpr std::array<std::uint8_t, 6> k7zSignature = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};

} // namespace payload
