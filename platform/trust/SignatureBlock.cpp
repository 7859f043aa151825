// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/trust/SignatureBlock.h"

#include <algorithm>

namespace trust {

// Reads and writes the 12-byte trailer that ends a signed file: four length bytes, lowest first,
// then the eight magic bytes. The reader counts back from the file size by trailer and length to
// find where the signed bytes end.
std::optional<SignatureBlock> ReadSignatureTrailer(std::span<const std::uint8_t> tail, std::uint64_t fileSize)
{
    if (tail.size() < kTrailerSize || fileSize < tail.size())
        return std::nullopt;
    const std::span<const std::uint8_t> trailer = tail.last(kTrailerSize);
    if (!std::equal(kSignatureMagic.begin(), kSignatureMagic.end(), trailer.begin() + 4))
        return std::nullopt;
    const std::uint32_t length = static_cast<std::uint32_t>(trailer[0]) | static_cast<std::uint32_t>(trailer[1]) << 8
        | static_cast<std::uint32_t>(trailer[2]) << 16 | static_cast<std::uint32_t>(trailer[3]) << 24;
    // The subtraction cannot wrap, as the file is at least as long as its tail. A 100-byte file
    // leaves 88 bytes: length 88 passes with signedSize 0, 89 does not.
    if (length == 0 || length > kMaxSignatureSize || fileSize - kTrailerSize < length)
        return std::nullopt;
    return SignatureBlock{fileSize - kTrailerSize - length, length};
}

std::array<std::uint8_t, kTrailerSize> MakeSignatureTrailer(std::uint32_t signatureSize)
{
    std::array<std::uint8_t, kTrailerSize> trailer{};
    for (int i = 0; i < 4; ++i)
        trailer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(signatureSize >> (8 * i));
    std::copy(kSignatureMagic.begin(), kSignatureMagic.end(), trailer.begin() + 4);
    return trailer;
}

} // namespace trust
