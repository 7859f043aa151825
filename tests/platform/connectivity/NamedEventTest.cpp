// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/events/NamedEvent.h"

#include "tests/platform/connectivity/PhoneRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Tests events that are shared by name and backed by files in a folder, which PhoneRoot points at
// a temporary place. PhoneRoot has to be created before the events, because it sets the
// environment variable for that folder. The cases cover state shared between objects of one name,
// names that try to leave the folder, and waits that another thread ends.
TEST(NamedEventTest, IsSharedByNameAndStaysSetUntilReset)
{
    PhoneRoot root;
    const NamedEvent first("Global\\A-1");
    const NamedEvent again("Global\\A-1");
    const NamedEvent other("Global\\B-2");
    ASSERT_TRUE(first.isValid());
    EXPECT_FALSE(first.isSet());
    ASSERT_TRUE(again.set());
    EXPECT_TRUE(first.isSet());
    EXPECT_TRUE(first.isSet()) << "a manual-reset event stays set";
    EXPECT_FALSE(other.isSet());
    ASSERT_TRUE(first.reset());
    EXPECT_FALSE(again.isSet());
    EXPECT_TRUE(first.reset()) << "resetting a reset event succeeds";
}

TEST(NamedEventTest, NamesStayInsideTheEventFolder)
{
    PhoneRoot root;
    const NamedEvent escaping("../escaped");
    const NamedEvent dots("..");
    ASSERT_TRUE(escaping.set());
    ASSERT_TRUE(dots.set());
    EXPECT_FALSE(QFile::exists(root.events() + QStringLiteral("/../escaped")));
    // The slash turns into an underscore, so "../escaped" is stored as ".._escaped" inside the
    // folder.
    EXPECT_TRUE(QFile::exists(root.events() + QStringLiteral("/.._escaped")));
}

TEST(NamedEventTest, WaitWakesForTheEventSetByAnotherThread)
{
    PhoneRoot root;
    ManualEvent stop;
    const NamedEvent first("first");
    const NamedEvent second("second");
    auto woken = std::async(std::launch::async, [&] { return waitForAny(stop, {&first, &second}); });
    EXPECT_EQ(woken.wait_for(100ms), std::future_status::timeout) << "woke with nothing set";
    ASSERT_TRUE(NamedEvent("second").set());
    ASSERT_EQ(woken.wait_for(5s), std::future_status::ready);
    // 0 stands for the stop event and other results count the list from 1, so second gives 2.
    EXPECT_EQ(woken.get(), 2);

    // The event stays set after the wait, so without this reset the next wait would return 2 at
    // once.
    ASSERT_TRUE(second.reset());
    auto stopped = std::async(std::launch::async, [&] { return waitForAny(stop, {&first, &second}); });
    ASSERT_TRUE(stop.set());
    ASSERT_EQ(stopped.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(stopped.get(), 0);
}

} // namespace
