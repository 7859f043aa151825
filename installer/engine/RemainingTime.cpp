// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/engine/RemainingTime.h"

#include <algorithm>
#include <limits>

namespace {

std::uint32_t clampSeconds(double seconds)
{
    // Converting a double outside the target's range is undefined, so it is clamped first.
    return static_cast<std::uint32_t>(std::clamp(seconds, 0.0, double(std::numeric_limits<std::uint32_t>::max())));
}

} // namespace

std::uint32_t RemainingTimeEstimate::Tick(std::int64_t size, std::int64_t received, std::int64_t sinceLastTick)
{
    if (m_seconds == 0 && size > 0) {
        if (received > 0)
            m_seconds = clampSeconds(double(size) * kTickSeconds / double(received));
    } else if (sinceLastTick > 0) {
        // With 1000 bytes and 100 in the last tick, the whole file takes 30 seconds; 500 received
        // leave 15. A size of 0 gives 0 here, which also avoids dividing by it below.
        const std::int64_t wholeFile = size * kTickSeconds / sinceLastTick;
        if (wholeFile != 0)
            m_seconds = clampSeconds((1.0 - double(received) / double(size)) * double(wholeFile));
    }
    return m_seconds;
}

TimeLeft SplitSeconds(std::uint32_t seconds)
{
    // 3725 seconds give 1, 2 and 5.
    return {seconds / 3600, seconds % 3600 / 60, seconds % 60};
}
