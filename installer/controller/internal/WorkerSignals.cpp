// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/controller/internal/WorkerSignals.h"

namespace controller {

// Passes requests to the worker through three flags under one mutex: Set raises a flag and wakes
// the waiters, Wait sleeps until one is up. A flag raised before Wait is not lost, and raising it
// twice before then counts once.
void WorkerSignals::Set(Signal signal)
{
    {
        const std::lock_guard lock(m_lock);
        (signal == Signal::Quit ? m_quit : signal == Signal::Finish ? m_finish : m_start) = true;
    }
    m_changed.notify_all();
}

void WorkerSignals::Reset(Signal signal)
{
    const std::lock_guard lock(m_lock);
    (signal == Signal::Quit ? m_quit : signal == Signal::Finish ? m_finish : m_start) = false;
}

WorkerSignals::Signal WorkerSignals::Wait()
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_quit || m_finish || m_start; });
    if (m_quit)
        return Signal::Quit; // stays set: every later wait ends too
    // With finish and start both set, this call returns Finish and the next one StartInstall.
    if (m_finish) {
        m_finish = false;
        return Signal::Finish;
    }
    m_start = false;
    return Signal::StartInstall;
}

} // namespace controller
