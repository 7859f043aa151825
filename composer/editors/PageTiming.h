// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a page written back by the editor is timed: sounds and videos run their own length from
// their begin, the page lasts at least as long as its longest clip, and stills that spanned the
// old page span the new one. Times in milliseconds.

#include <cstdint>

class CElement;

namespace pageeditor {

// A page without clips lasts this long.
inline constexpr std::uint32_t kDefaultPageMs = 10000;

// A sound or video: end := begin + `durationMs`, dur unset, media duration set.
void fitMediaTiming(CElement& element, std::uint32_t durationMs, std::uint32_t mediaDurationMs);
// A still (picture or text) on a page whose duration goes from `oldMs` to `newMs`.
void clipChildTiming(CElement& element, std::uint32_t oldMs, std::uint32_t newMs);
// Fits `page` to its longest clip, `longestMs`, and clips `picture` and `text` (either may be
// null) to the page.
void fitPageTiming(CElement& page, std::uint32_t longestMs, CElement* picture, CElement* text);

} // namespace pageeditor
