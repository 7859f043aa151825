// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The signature block at the very end of a signed file:
//
//   | offset (from the block's start) | size | content                                        |
//   |---------------------------------|------|------------------------------------------------|
//   | 0                               | n    | ECDSA P-256 signature (DER) over the SHA-256 of |
//   |                                 |      | every byte of the file before the block        |
//   | n                               | 4    | n, little-endian                               |
//   | n + 4                           | 8    | kSignatureMagic                                |
//
// The signed part is everything before the signature, so `openssl dgst -sha256 -verify key.pem
// -signature <the n bytes> <the signed part>` checks a file without this program.
namespace trust {

inline constexpr std::array<std::uint8_t, 8> kSignatureMagic = {'Z', 'S', 'I', 'G', 'N', 0x01, '\r', '\n'};
inline constexpr std::size_t kTrailerSize = 4 + kSignatureMagic.size();
// A DER ECDSA P-256 signature takes at most 72 bytes; the room above that only guards the
// reader against a length that no signer writes.
inline constexpr std::uint32_t kMaxSignatureSize = 256;

struct SignatureBlock {
    std::uint64_t signedSize = 0;    // bytes before the signature
    std::uint64_t signatureSize = 0; // n
};

// Finds the block from the file's last bytes: `tail` is the end of a file of `fileSize` bytes
// (at least kTrailerSize bytes of it). None when the magic is missing, the length is 0 or above
// kMaxSignatureSize, or the block would not fit in the file.
std::optional<SignatureBlock> ReadSignatureTrailer(std::span<const std::uint8_t> tail, std::uint64_t fileSize);

// The trailer written after a signature of `signatureSize` bytes.
std::array<std::uint8_t, kTrailerSize> MakeSignatureTrailer(std::uint32_t signatureSize);

} // namespace trust
