// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/engine/RemainingTime.h"

#include <gtest/gtest.h>

// Feeds an estimator of the remaining download time with ticks and checks the seconds it gives,
// then checks how seconds are split into hours, minutes and seconds. The expected numbers take a
// tick as 3 s.
TEST(RemainingTimeTest, EstimatesFromTheAverageThenFromTheLastTick)
{
    struct Tick {
        // `received` is the running total and already includes `sinceLast`.
        std::int64_t size, received, sinceLast;
        // The result is capped at the largest 32-bit value: 4,000,000,000 bytes at 1 byte per 3 s
        // would need 12,000,000,000 s.
        std::uint32_t expected;
    };
    const struct {
        const char* label;
        std::vector<Tick> ticks;
    } cases[] = {
        // 1000 bytes in the first 3 s of 10000: the whole file takes 30 s at that rate.
        {"first tick: the whole file at the average rate", {{10000, 1000, 1000, 30}}},
        // Then 2000 bytes in 3 s, 3000 of 10000 received: 70 % left of 15 s.
        {"later ticks: the remaining share at the last rate", {{10000, 1000, 1000, 30}, {10000, 3000, 2000, 10}}},
        {"nothing received yet: no estimate", {{10000, 0, 0, 0}}},
        {"size unknown: no estimate", {{0, 500, 500, 0}}},
        {"a tick without bytes keeps the estimate", {{10000, 1000, 1000, 30}, {10000, 1000, 0, 30}}},
        {"a rate too high to give a second keeps the estimate", {{10000, 1000, 1000, 30}, {10, 9000, 9000, 30}}},
        {"the end of the file", {{10000, 1000, 1000, 30}, {10000, 10000, 9000, 0}}},
        // 4 GB at 1 byte per tick does not overflow.
        {"huge size, slow start", {{4'000'000'000LL, 1, 1, 4'294'967'295u}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The estimate remembers its last value, so each case needs a fresh one.
        RemainingTimeEstimate estimate;
        for (const Tick& tick : c.ticks)
            EXPECT_EQ(estimate.Tick(tick.size, tick.received, tick.sinceLast), tick.expected);
    }
}

TEST(RemainingTimeTest, SplitsSeconds)
{
    EXPECT_EQ(SplitSeconds(0), (TimeLeft{0, 0, 0}));
    EXPECT_EQ(SplitSeconds(59), (TimeLeft{0, 0, 59}));
    EXPECT_EQ(SplitSeconds(61), (TimeLeft{0, 1, 1}));
    EXPECT_EQ(SplitSeconds(3600), (TimeLeft{1, 0, 0}));
    // 12307 s: 3 hours take 10800, 25 minutes 1500, and 7 s remain.
    EXPECT_EQ(SplitSeconds(3 * 3600 + 25 * 60 + 7), (TimeLeft{3, 25, 7}));
}
