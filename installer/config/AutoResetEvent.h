// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// An event that releases one waiter per Set and then clears itself. Created non-signalled.
class AutoResetEvent {
public:
    void Set();
    void Reset();
    // Waits until the event is set or `timeout` passes; true when it was set (and is now clear).
    bool Wait(std::chrono::milliseconds timeout);

private:
    std::mutex m_lock;
    std::condition_variable m_signal;
    bool m_set = false;
};
