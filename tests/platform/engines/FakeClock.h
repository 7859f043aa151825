// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/engines/PresentationPlayer.h"

#include <cstdint>
#include <functional>

namespace enginetest {

// A clock that moves only when the test says so, running the ticks that fall due on the way.
// The test keeps a pointer to it after handing the clock to its user.
class FakeClock final : public engines::PlayerClock {
public:
    std::int64_t nowMs() const override { return m_now; }
    void startTicks(int intervalMs, std::function<void()> tick) override
    {
        m_interval = intervalMs;
        m_nextTick = m_now + intervalMs;
        m_tick = std::move(tick);
    }
    void stopTicks() override { m_tick = nullptr; }

    bool ticking() const { return static_cast<bool>(m_tick); }

    // Moves the time on by `ms`, tick by tick.
    void advance(std::int64_t ms)
    {
        const std::int64_t target = m_now + ms;
        while (m_tick && m_nextTick <= target) {
            m_now = m_nextTick;
            m_nextTick += m_interval;
            const auto tick = m_tick; // a tick may stop or restart the ticks
            tick();
        }
        m_now = target;
    }

private:
    std::int64_t m_now = 0;
    std::int64_t m_nextTick = 0;
    int m_interval = 0;
    std::function<void()> m_tick;
};

} // namespace enginetest
