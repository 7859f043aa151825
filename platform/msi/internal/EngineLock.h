// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace msi::internal {

// The machine-wide lock of the engine's data folder, held for the whole of an operation, so
// that engines in several processes never run operations at once and recovery never touches
// the journal of a running one. The lock goes with the process, also when it is killed.
class EngineLock {
public:
    // Tries once, without waiting; creates the data folder when it is missing.
    explicit EngineLock(const QString& dataFolder);
    ~EngineLock();
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;

    enum class State { Held, Busy, Unavailable };
    State state() const { return m_state; }

private:
    int m_descriptor = -1;
    State m_state = State::Unavailable;
};

} // namespace msi::internal
