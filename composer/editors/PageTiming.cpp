// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/editors/PageTiming.h"

#include "message/smil/Element.h"

#include <limits>
#include <optional>

namespace pageeditor {

namespace {

// Rewrites begin, end and dur of a page and its children so that they agree again after an edit.
// Times are read through one helper that yields nothing unless the attribute is there in
// milliseconds, and sums saturate instead of wrapping. The page is fitted first, which gives its
// old and its new length; these two numbers then decide whether the end of a still follows the
// page or stays where it is.
std::optional<std::uint32_t> timeOf(const CElement& element, TimeAttribute id)
{
    TimeValue value;
    if (element.GetTime(id, value) && value.unit == TimeUnit::Milliseconds)
        return value.value;
    return std::nullopt;
}

// Sums that would pass the largest time stand at it.
std::uint32_t plus(std::uint32_t a, std::uint32_t b)
{
    return b > std::numeric_limits<std::uint32_t>::max() - a ? std::numeric_limits<std::uint32_t>::max() : a + b;
}

// Dur wins over end. Without either the result is 0, which fitPageTiming takes as a page that has
// no length yet.
std::uint32_t presentDuration(const CElement& page)
{
    if (const auto dur = timeOf(page, TimeAttribute::Dur))
        return *dur;
    const auto end = timeOf(page, TimeAttribute::End);
    if (!end)
        return 0;
    const std::uint32_t begin = timeOf(page, TimeAttribute::Begin).value_or(0);
    // A begin after its end leaves nothing, not a wrapped-around length.
    return *end > begin ? *end - begin : 0;
}

} // namespace

void fitMediaTiming(CElement& element, std::uint32_t durationMs, std::uint32_t mediaDurationMs)
{
    const std::uint32_t begin = timeOf(element, TimeAttribute::Begin).value_or(0);
    element.SetTime(TimeAttribute::Begin, Milliseconds(begin));
    element.SetTime(TimeAttribute::End, Milliseconds(plus(begin, durationMs)));
    element.SetTime(TimeAttribute::Dur, TimeValue{});
    element.SetMediaDuration(mediaDurationMs);
}

void clipChildTiming(CElement& element, std::uint32_t oldMs, std::uint32_t newMs)
{
    std::uint32_t begin = timeOf(element, TimeAttribute::Begin).value_or(0);
    std::optional<std::uint32_t> end = timeOf(element, TimeAttribute::End);
    if (!end) {
        if (const auto dur = timeOf(element, TimeAttribute::Dur))
            end = plus(begin, *dur);
    }
    // An end that equalled the old page length moves with the page, one past the new length is
    // cut, and others stay. With old 5000 and new 8000, an end of 5000 becomes 8000 and one of
    // 3000 is kept.
    if (end && *end != 0) {
        if (*end != newMs && (*end == oldMs || *end > newMs))
            end = newMs;
    } else {
        end = newMs;
        begin = 0;
    }
    // A begin after its end would make the still end before it starts.
    if (begin > *end)
        begin = *end;
    element.SetTime(TimeAttribute::Begin, Milliseconds(begin));
    element.SetTime(TimeAttribute::End, Milliseconds(*end));
    element.SetTime(TimeAttribute::Dur, TimeValue{});
}

void fitPageTiming(CElement& page, std::uint32_t longestMs, CElement* picture, CElement* text)
{
    const std::uint32_t present = presentDuration(page);
    std::uint32_t oldMs = present;
    std::uint32_t newMs = present;
    // The page grows but does not shrink: 5000 becomes 8000 for a longest clip of 8000, and stays
    // with its attributes untouched for one of 3000.
    if (present == 0 || present < longestMs) {
        newMs = longestMs ? longestMs : kDefaultPageMs;
        oldMs = present ? present : newMs;
        const std::uint32_t begin = timeOf(page, TimeAttribute::Begin).value_or(0);
        // A page with a begin keeps it and is bounded by an end (2000 + 8000 = 10000); otherwise
        // dur alone carries the length.
        if (begin > 0) {
            page.SetTime(TimeAttribute::End, Milliseconds(plus(begin, newMs)));
            page.SetTime(TimeAttribute::Dur, TimeValue{});
        } else {
            page.SetTime(TimeAttribute::Dur, Milliseconds(newMs));
            page.SetTime(TimeAttribute::End, TimeValue{});
            page.SetTime(TimeAttribute::Begin, TimeValue{});
        }
    }
    for (CElement* still : {picture, text}) {
        if (still)
            clipChildTiming(*still, oldMs, newMs);
    }
}

} // namespace pageeditor
