// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/engine/WebUpdateMessages.h"

#include <cstdint>

// The remaining-time estimate of a download, taken every kTickSeconds. The first estimate is the
// time of the whole file at the average rate so far; later ones the remaining share at the
// rate of the last tick. An estimate stays when a tick gives nothing to go by.
class RemainingTimeEstimate {
public:
    static constexpr std::int64_t kTickSeconds = 3;

    // One tick: the size, the bytes received so far and since the last tick. Returns the
    // estimate in seconds; 0 while there is none.
    std::uint32_t Tick(std::int64_t size, std::int64_t received, std::int64_t sinceLastTick);
    void Reset() { m_seconds = 0; }

private:
    std::uint32_t m_seconds = 0;
};

// Hours = s / 3600, minutes = s % 3600 / 60, seconds = s % 60.
TimeLeft SplitSeconds(std::uint32_t seconds);
