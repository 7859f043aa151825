// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <span>

class CElement;

// Size limits of the content classes, in bytes.
inline constexpr std::uint64_t kTextClassLimit = 30720;
inline constexpr std::uint64_t kImageRichLimit = 102400;
inline constexpr std::uint64_t kVideoRichLimit = 307200;

// The smallest content class that a message of `size` bytes with `media` (its media elements in
// tree order) fits; 65535 when none. Sounds whose extension is in `passThroughAudio` need the
// rich class.
std::int32_t smallestContentClass(std::uint64_t size, std::span<CElement* const> media,
                                  const QString& passThroughAudio);
