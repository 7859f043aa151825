// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/AutoResetEvent.h"

// The flag under the mutex holds the signal, so a Set before anyone waits is kept, and several
// Sets before one Wait count as one.
void AutoResetEvent::Set()
{
    {
        std::lock_guard lock(m_lock);
        m_set = true;
    }
    m_signal.notify_one();
}

void AutoResetEvent::Reset()
{
    std::lock_guard lock(m_lock);
    m_set = false;
}

bool AutoResetEvent::Wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_lock);
    if (!m_signal.wait_for(lock, timeout, [this] { return m_set; }))
        return false;
    m_set = false;
    return true;
}
