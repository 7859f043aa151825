// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

// The conversion progress bar's arithmetic: each conversion step takes kUnitsPerStep of the
// bar, the engine's units within a step are scaled to it, and the bar never moves backwards or
// while a cancel is pending. Plain data; the progress dialog owns one.
class ConvProgressModel {
public:
    static constexpr std::uint32_t kUnitsPerStep = 5000;

    // A new conversion of `steps` steps: nothing done, nothing pending.
    void reset(std::uint16_t steps);
    int range() const { return int(std::uint32_t(m_steps) * kUnitsPerStep); }
    int position() const { return m_position; }

    // Applies a progress notification of the engine (total, progress, next step, total changed;
    // other codes are ignored). The new bar position when the bar should move, else nothing.
    std::optional<int> apply(std::uint32_t code, std::uint32_t value);

    void setCancelPending() { m_cancelPending = true; }
    bool cancelPending() const { return m_cancelPending; }

private:
    std::optional<int> show(std::uint32_t done);

    std::uint16_t m_steps = 0;
    std::uint32_t m_total = 0;
    std::uint32_t m_done = 0;
    std::uint32_t m_step = 0;
    int m_position = 0;
    bool m_cancelPending = false;
};
