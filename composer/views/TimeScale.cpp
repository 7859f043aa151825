// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/TimeScale.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Converts between time and pixels, walks the zoom states and lays out the ruler's labels. Both
// conversions rest on the step time that the zoom level picks from this table. They round in
// opposite directions, down to pixels and up to milliseconds, so that a pixel position survives
// the round trip.
constexpr std::array<std::uint32_t, 5> kStepMilliseconds{1000, 10000, 60000, 600000, 3600000};

QString twoDigits(std::uint32_t value)
{
    return value < 10 ? QStringLiteral("0%1").arg(value) : QString::number(value);
}

} // namespace

std::uint32_t TimeScale::stepMilliseconds() const
{
    // Clamping keeps the table index valid for a level outside 0 to 4.
    return kStepMilliseconds[static_cast<std::size_t>(std::clamp(zoomLevel, kMinLevel, kMaxLevel))];
}

int TimeScale::ticksPerStep() const
{
    return zoomLevel == 2 || zoomLevel == 4 ? 6 : 10;
}

int TimeScale::toPixels(std::uint64_t ms) const
{
    // 64 bits: the 32-bit product wraps for clips of a few hours.
    const std::uint64_t ceiling = static_cast<std::uint64_t>(kMaxPixels);
    // Capping `ms` first keeps the 64-bit product from overflowing; a time that large already
    // exceeds kMaxPixels at the longest step. At level 1 and 120 pixels, 2500 ms gives 120 * 2500
    // / 10000 = 30.
    const std::uint64_t px = static_cast<std::uint64_t>(std::max(pixelsPerStep, 0))
                             * std::min<std::uint64_t>(ms, ceiling * 3600000ULL) / stepMilliseconds();
    return static_cast<int>(std::min(px, ceiling));
}

std::uint32_t TimeScale::toMilliseconds(std::int64_t px) const
{
    if (px <= 0 || pixelsPerStep <= 0)
        return 0;
    // The first millisecond inside the pixel, so that a time set from a bar's pixels is drawn
    // at those pixels again; truncating would move the bar left on every edit.
    const std::int64_t step = stepMilliseconds();
    // Adding pixelsPerStep - 1 rounds the division up. At level 0 and 120 pixels, pixel 1 gives
    // 1119 / 120 = 9 ms, which maps back to pixel 1; 8 ms would map to 0.
    const std::int64_t ms = (px * step + pixelsPerStep - 1) / pixelsPerStep;
    return static_cast<std::uint32_t>(std::min<std::int64_t>(ms, std::numeric_limits<std::int32_t>::max()));
}

TimeScale TimeScale::zoomedIn() const
{
    if (pixelsPerStep == kNarrowStep)
        return {kMiddleStep, zoomLevel};
    if (pixelsPerStep == kMiddleStep)
        return {kWideStep, zoomLevel};
    // Past the widest step the walk goes one level down and restarts narrow: (1, 360) becomes (0,
    // 120). zoomedOut takes the same path backwards.
    return zoomLevel > kMinLevel ? TimeScale{kNarrowStep, zoomLevel - 1} : *this;
}

TimeScale TimeScale::zoomedOut() const
{
    if (pixelsPerStep == kWideStep)
        return {kMiddleStep, zoomLevel};
    if (pixelsPerStep == kMiddleStep)
        return {kNarrowStep, zoomLevel};
    return zoomLevel < kMaxLevel ? TimeScale{kWideStep, zoomLevel + 1} : *this;
}

QString FormatTime(std::uint32_t seconds)
{
    const std::uint32_t secondsPart = seconds % 60;
    // Below an hour the minutes are not padded: 65 gives "1:05", while 3725 gives "1:02:05".
    if (seconds < 3600)
        return QString::number(seconds / 60) + u':' + twoDigits(secondsPart);
    return QString::number(seconds / 3600) + u':' + twoDigits(seconds / 60 % 60) + u':' + twoDigits(secondsPart);
}

std::vector<RulerLabel> RulerLabels(const TimeScale& scale, int offset, int width)
{
    std::vector<RulerLabel> labels;
    const int step = scale.pixelsPerStep;
    if (step <= 0)
        return labels;
    const int safeOffset = std::max(offset, 0);
    // Starts at the step on or just left of the visible edge, so a label partly scrolled out is
    // still listed. Offset 250 with a step of 120 skips 2 steps and starts at x = -10.
    std::uint64_t seconds = static_cast<std::uint64_t>(safeOffset / step) * scale.stepSeconds();
    for (int x = -(safeOffset % step); x < width; x += step, seconds += scale.stepSeconds()) {
        // Time 0 gets no label. The 64-bit counter lets times beyond 32 bits be dropped here
        // instead of wrapping to small ones.
        if (seconds > 0 && seconds <= std::numeric_limits<std::uint32_t>::max())
            labels.push_back({x, FormatTime(static_cast<std::uint32_t>(seconds))});
    }
    return labels;
}
