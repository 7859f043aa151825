// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The time scale that the ruler and every storyboard strip share: a zoom level 0 to 4 that sets
// the time of one ruler step, drawn `pixelsPerStep` wide (120, 240 or 360). The fifteen
// (level, width) pairs form one sequence that zooming walks. Value type.
struct TimeScale {
    static constexpr int kMinLevel = 0;
    static constexpr int kMaxLevel = 4;
    static constexpr int kNarrowStep = 120;
    static constexpr int kMiddleStep = 240;
    static constexpr int kWideStep = 360;
    // Widest strip in pixels; far beyond any message, well inside a widget's size limit.
    static constexpr std::int64_t kMaxPixels = 1 << 24;

    int pixelsPerStep = kNarrowStep;
    int zoomLevel = 1;

    std::uint32_t stepMilliseconds() const;
    int stepSeconds() const { return static_cast<int>(stepMilliseconds() / 1000); }
    // Minor ticks in one step: 6 where a step is a minute or an hour, else 10.
    int ticksPerStep() const;

    // Pixels of `ms`, truncated; 64-bit arithmetic, at most kMaxPixels.
    int toPixels(std::uint64_t ms) const;
    // The first millisecond that lies in pixel `px` (toPixels gives `px` back); negative pixels
    // give 0.
    std::uint32_t toMilliseconds(std::int64_t px) const;

    // The next state towards more detail, or this one at (0, 360).
    TimeScale zoomedIn() const;
    // The next state towards less detail, or this one at (4, 120).
    TimeScale zoomedOut() const;

    friend bool operator==(const TimeScale&, const TimeScale&) = default;
};

// The ruler's label of a time above 0 seconds: "0:05", "59:59", "1:02:05".
QString FormatTime(std::uint32_t seconds);

struct RulerLabel {
    int x = 0;     // centre of the label in the ruler's client area
    QString text;
};

// The labels of a ruler `width` pixels wide scrolled by `offset` pixels.
std::vector<RulerLabel> RulerLabels(const TimeScale& scale, int offset, int width);
