// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/AutoResetEvent.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

// Two sets before a wait release only one wait, so signals do not add up, and Reset withdraws a
// signal that no wait has used.
TEST(AutoResetEventTest, ReleasesOneWaitPerSet)
{
    AutoResetEvent event;
    EXPECT_FALSE(event.Wait(0ms)) << "created non-signalled";
    event.Set();
    event.Set();
    EXPECT_TRUE(event.Wait(0ms));
    EXPECT_FALSE(event.Wait(0ms)) << "a wait clears the event";
    event.Set();
    event.Reset();
    EXPECT_FALSE(event.Wait(0ms));

    // Passes whether the set comes before or during the wait.
    std::thread setter([&] { event.Set(); });
    EXPECT_TRUE(event.Wait(10s));
    setter.join();
}
