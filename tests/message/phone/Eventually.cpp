// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/message/phone/Eventually.h"

#include <chrono>
#include <thread>

namespace phonetest {

bool eventually(const std::function<bool()>& condition)
{
    using namespace std::chrono_literals;
    // The steady clock keeps changes of the system time out of the wait.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Tested before any sleep, so a condition that already holds costs no delay.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

} // namespace phonetest
