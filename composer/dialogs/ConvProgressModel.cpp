// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/ConvProgressModel.h"

#include "platform/engines/ConverterEngine.h"

#include <algorithm>

// Turns the engine's progress codes into bar positions. apply tracks the current step, its total
// and the units done, and show scales these to the bar and returns a position only when the bar
// should move forward.
void ConvProgressModel::reset(std::uint16_t steps)
{
    *this = ConvProgressModel();
    m_steps = steps;
}

std::optional<int> ConvProgressModel::apply(std::uint32_t code, std::uint32_t value)
{
    switch (code) {
    case engines::kStepTotal:
    case engines::kTotalChanged:
        m_total = value;
        return show(m_done);
    case engines::kStepProgress:
        return show(value);
    case engines::kNextStep:
        ++m_step;
        m_done = 0;
        return show(0);
    default:
        return std::nullopt;
    }
}

std::optional<int> ConvProgressModel::show(std::uint32_t done)
{
    // Kept even when the bar stays put, because a later change of total rescales these units in
    // apply.
    m_done = done;
    // 64-bit: units done times 5000 overflows 32 bits from 859k units on.
    std::uint64_t within = m_total ? std::uint64_t(done) * kUnitsPerStep / m_total : done;
    within = std::min<std::uint64_t>(within, kUnitsPerStep); // a step never reaches into the next
    // In step 1, with 30 of 120 units done, this is 5000 + 1250 = 6250.
    const std::uint64_t wanted = std::uint64_t(m_step) * kUnitsPerStep + within;
    const int position = int(std::min<std::uint64_t>(wanted, std::uint64_t(range())));
    if (m_cancelPending || position <= m_position)
        return std::nullopt;
    m_position = position;
    return position;
}
