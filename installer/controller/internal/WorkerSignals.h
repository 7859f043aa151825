// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <mutex>

namespace controller {

// The three auto-reset events the controller's worker waits on at once: quit, finish and
// start-install. Wait returns the first one set (quit before finish before start) and clears it.
class WorkerSignals {
public:
    enum class Signal { Quit, Finish, StartInstall };

    void Set(Signal signal);
    void Reset(Signal signal);
    Signal Wait();

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_quit = false;
    bool m_finish = false;
    bool m_start = false;
};

} // namespace controller
