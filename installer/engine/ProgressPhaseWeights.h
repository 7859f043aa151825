// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/engine/MsiMessages.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The fields of a Windows Installer progress message, "1: <type> 2: <n> 3: <n> 4: <n> ".
// Field 1 is one digit; the others are decimal numbers, each ended by a blank. Parsing stops
// as soon as the fields the type needs are read: types 2 and 3 need field 2, type 1 field 3,
// type 0 field 4. Nothing when the text ends before.
std::optional<std::array<std::int32_t, 4>> ParseProgressFields(const QString& text);

// Maps the installer's per-phase progress resets (script generation, then execution, possibly
// several of each) onto one progress bar of range R, and says which position to post.
// Not thread-safe: the handler calls it from the one thread that runs the installation.
class ProgressPhaseWeights {
public:
    ProgressPhaseWeights() = default;

    // Initialise and terminate: every value and flag 0, direction forward, phase counter -1.
    void Reset();

    // Field 2 ticks, field 3 direction (0 forward, 1 backward), field 4 1 for script generation.
    std::optional<MsiPost> OnReset(std::int32_t ticks, std::int32_t backward, std::int32_t scriptGeneration,
                                   bool cancelRequested);
    // Field 2 ticks per action, field 3 1 to enable.
    void OnActionInfo(std::int32_t ticksPerAction, std::int32_t enable);
    std::optional<MsiPost> OnActionStart();
    // Field 2 ticks done.
    std::optional<MsiPost> OnReport(std::int32_t ticks);

    std::int32_t range() const { return m_range; }
    std::int32_t position() const { return m_position; }

private:
    double phaseBound() const;
    MsiPost step() const;
    bool forward() const { return m_direction == 1; }

    std::int32_t m_range = 0;       // R
    std::int32_t m_total = 0;       // T
    std::int32_t m_actionStep = 0;  // S
    std::int32_t m_position = 0;    // P
    std::int32_t m_direction = 1;   // 1 forward, 0 backward
    std::int32_t m_phase = -1;      // K
    bool m_lastResetWasScript = false;
    bool m_actionInfoEnabled = false;
    bool m_executionWeighting = false;
    bool m_twoScripts = false;
    bool m_rollback = false;
};
