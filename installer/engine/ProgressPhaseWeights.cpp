// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/engine/ProgressPhaseWeights.h"

#include <algorithm>
#include <limits>

namespace {

// Reads `digits` of a decimal number at `pos` followed by a blank; false when there is none.
bool readNumber(const QString& text, qsizetype& pos, std::int32_t& value)
{
    // Reads into a local first, so `value` changes only on success; `pos` may already have moved
    // on failure.
    const qsizetype start = pos;
    std::int64_t number = 0;
    while (pos < text.size() && text[pos].isDigit()) {
        number = number * 10 + text[pos].digitValue();
        // Checked after each digit, so the 64-bit number cannot overflow however long the text:
        // 2147483647 passes, 2147483648 is refused.
        if (number > std::numeric_limits<std::int32_t>::max())
            return false;
        ++pos;
    }
    if (pos == start || pos >= text.size() || text[pos] != u' ')
        return false;
    ++pos;
    value = std::int32_t(number);
    return true;
}

// Matches a digit, a colon and a blank, such as "2: " for field 2, and leaves `pos` alone on a
// mismatch. One character holds the field number, so it works for fields 0 to 9 only.
bool readFieldMarker(const QString& text, qsizetype& pos, int field)
{
    if (pos + 3 > text.size() || text[pos] != QChar(u'0' + field) || text[pos + 1] != u':' || text[pos + 2] != u' ')
        return false;
    pos += 3;
    return true;
}

int fieldsNeeded(std::int32_t type)
{
    switch (type) {
    case 0: return 4;
    case 1: return 3;
    default: return 2;
    }
}

// The weights of the execution phases when two script-generation resets came first.
double twoScriptPhaseStart(std::int32_t phase)
{
    // The two script generations take a tenth of the bar each, so execution starts at 0.2. Each
    // later start equals the end that phaseBound() gives for the phase before.
    switch (phase) {
    case 1: return 0.2;
    case 2: return 0.55;
    case 3: return 0.6;
    case 4: return 0.95;
    default: return 0.0;
    }
}

} // namespace

std::optional<std::array<std::int32_t, 4>> ParseProgressFields(const QString& text)
{
    // Fields the type does not need stay 0: "1: 2 2: 25 " gives 2, 25, 0, 0.
    std::array<std::int32_t, 4> fields{};
    qsizetype pos = 0;
    if (!readFieldMarker(text, pos, 1) || pos + 1 >= text.size() || !text[pos].isDigit() || text[pos + 1] != u' ')
        return std::nullopt;
    fields[0] = text[pos].digitValue();
    pos += 2;
    const int needed = fieldsNeeded(fields[0]);
    for (int field = 2; field <= needed; ++field) {
        if (!readFieldMarker(text, pos, field) || !readNumber(text, pos, fields[size_t(field - 1)]))
            return std::nullopt;
    }
    return fields;
}

void ProgressPhaseWeights::Reset()
{
    *this = ProgressPhaseWeights{};
}

MsiPost ProgressPhaseWeights::step() const
{
    return MsiPost{UM_MSI_PROGRESS_STEP, std::uintptr_t(m_position), std::intptr_t(m_direction), {}};
}

// The end of the current phase on the two-script bar. Steps that would pass it are dropped, so a
// phase cannot run into the share of the next one.
double ProgressPhaseWeights::phaseBound() const
{
    switch (m_phase) {
    case 1: return 0.55 * m_range;
    case 2: return 0.6 * m_range;
    case 3: return 0.95 * m_range;
    default: return m_range;
    }
}

std::optional<MsiPost> ProgressPhaseWeights::OnReset(std::int32_t ticks, std::int32_t backward,
                                                     std::int32_t scriptGeneration, bool cancelRequested)
{
    std::optional<MsiPost> post;
    const bool script = scriptGeneration == 1;
    if (cancelRequested && backward == 1) {
        // Rollback: run back from where the bar stands.
        m_total = ticks;
        // With the range cut to the position, the reported shares add up to exactly the way back:
        // at position 600, a total of 200 and a report of 50 step back 150, to 450.
        m_range = m_position;
        m_rollback = true;
    } else if (script) {
        if (!m_lastResetWasScript) {
            m_position = 0;
            // The range is ten times the ticks of the first script, so its reports, added unscaled
            // in OnReport(), fill the first tenth: 100 ticks give a range of 1000.
            m_range = m_total = ticks * 10;
            post = MsiPost{UM_MSI_PROGRESS_RANGE, std::uintptr_t(m_range), 0, {}};
        } else {
            // A second script reset in a row keeps the range already posted and moves to the end
            // of the first tenth. From here on the two-script weights apply.
            m_twoScripts = true;
            m_total = ticks * 10;
            m_position = m_range / 10;
            post = step();
        }
        // The next execution reset raises this to 1, the first phase that the weights know.
        m_phase = 0;
    } else {
        ++m_phase;
        if (m_lastResetWasScript) {
            // Execution starts at exactly 10% or 20% of the bar, wherever the script reports left
            // the position.
            m_position = m_twoScripts ? 2 * (m_range / 10) : m_range / 10;
            post = step();
            m_executionWeighting = true;
        } else if (m_executionWeighting) {
            // A further execution reset. With one script the 85% phase is over, so the bar goes to
            // 95% and the last 5% remains. Nothing is posted here; the new position shows with the
            // next step.
            if (!m_twoScripts) {
                m_executionWeighting = false;
                m_position = std::int32_t(0.95 * m_range);
            } else {
                m_position = std::int32_t(m_range * twoScriptPhaseStart(m_phase));
            }
        }
        m_total = ticks;
    }
    // The message has 0 for forward, the member 1, so the value is turned round.
    m_direction = backward == 0 ? 1 : 0;
    m_lastResetWasScript = script;
    return post;
}

void ProgressPhaseWeights::OnActionInfo(std::int32_t ticksPerAction, std::int32_t enable)
{
    m_actionInfoEnabled = enable == 1;
    // The shares fill the bar: 0.1 + 0.85 + 0.05 with one script, 0.2 + 0.35 + 0.05 + 0.35 + 0.05
    // with two. With a range of 1000, a total of 200 and 10 ticks per action, 0.85 gives 42.5, cut
    // to 42. The step uses the total of the latest reset, so the reset must come first.
    double weight = 0.05;
    if (m_executionWeighting && !m_twoScripts)
        weight = 0.85;
    else if (m_executionWeighting && m_phase != 2 && m_phase != 4)
        weight = 0.35;
    // A reset of zero ticks gives no step at all rather than a division by zero.
    m_actionStep = m_total == 0 ? 0 : std::int32_t(double(ticksPerAction) / m_total * m_range * weight);
}

std::optional<MsiPost> ProgressPhaseWeights::OnActionStart()
{
    if (!m_actionInfoEnabled || m_range <= 0)
        return std::nullopt;
    // Added in 64 bits, so the range checks below see the true sum. A step beyond a limit is
    // dropped whole, not shortened.
    const std::int64_t next = forward() ? std::int64_t(m_position) + m_actionStep : std::int64_t(m_position) - m_actionStep;
    if (m_twoScripts && double(next) > phaseBound())
        return std::nullopt;
    if (next < 0 || next > m_range)
        return std::nullopt;
    m_position = std::int32_t(next);
    return step();
}

std::optional<MsiPost> ProgressPhaseWeights::OnReport(std::int32_t ticks)
{
    if (ticks <= 0 || m_range <= 0)
        return std::nullopt;
    // While a script is generated, one tick is one position, because the range was derived from
    // the script's ticks.
    if (m_lastResetWasScript) {
        m_position = forward() ? m_position + ticks : m_position - ticks;
        return step();
    }
    if (m_total == 0)
        return std::nullopt;
    const double share = double(ticks) / m_total * m_range;
    double increment = 0;
    // Tested before the weights: in a rollback the whole range is the way back, so the share
    // counts in full.
    if (m_rollback) {
        increment = share;
    } else if (!m_executionWeighting) {
        increment = share * 0.05;
    } else if (!m_twoScripts) {
        increment = share * 0.85;
    } else if (ticks <= m_total) {
        // A report that would leave the phase is dropped without a post. One with more ticks than
        // the total skips this branch and posts the unchanged position.
        const double f = share * ((m_phase == 2 || m_phase == 4) ? 0.05 : 0.35);
        const double next = m_position + f;
        if (!(next > m_position) || next > m_range || next > phaseBound())
            return std::nullopt;
        increment = f;
    }
    const double next = forward() ? m_position + increment : m_position - increment;
    // A rollback that reports more than it announced stops at the start of the bar.
    m_position = std::max(0, std::int32_t(next));
    return step();
}
