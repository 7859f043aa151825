// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/StripGeometry.h"

#include <algorithm>
#include <cmath>

namespace stripgeometry {

namespace {

// The extent of one bar along the strip's axis.
int advance(const QRect& bar, Stacking stacking)
{
    // QRect's bottom() and right() name the last pixel inside, hence the + 1. A row with top 0 and
    // height 24 advances by 24 + 6 = 30.
    return stacking == Stacking::Rows ? bar.bottom() + 1 + kRowGap : bar.right() + 1;
}

int along(QPoint point, Stacking stacking)
{
    return stacking == Stacking::Rows ? point.y() : point.x();
}

QPoint reduced(QPoint point, Stacking stacking, int by)
{
    return stacking == Stacking::Rows ? QPoint(point.x(), point.y() - by) : QPoint(point.x() - by, point.y());
}

} // namespace

Span BarSpan(const TimeScale& scale, TimeValue begin, TimeValue end, TimeValue duration, int fallbackWidth)
{
    Span span;
    // An element without a begin starts at the slot's left edge.
    span.left = begin.IsSet() ? scale.toPixels(begin.value) : 0;
    // With both set, the earlier limit wins: begin at 100 px, end at 500 px and a duration of 300
    // px put the right edge at 400.
    if (end.IsSet() && duration.IsSet())
        span.right = std::min(scale.toPixels(end.value), scale.toPixels(duration.value) + span.left);
    else if (end.IsSet())
        span.right = scale.toPixels(end.value);
    else if (duration.IsSet())
        span.right = scale.toPixels(duration.value) + span.left;
    else
        span.right = span.left + std::max(fallbackWidth, kMinimumWidth);
    // An end before the begin gives an empty span at `left`, not a negative width.
    span.right = std::max(span.right, span.left);
    return span;
}

int ContainerWidth(const TimeScale& scale, TimeValue begin, TimeValue end, TimeValue duration, int childrenWidth)
{
    if (end.IsSet()) {
        if (!duration.IsSet())
            return scale.toPixels(end.value);
        // The sum is widened to 64 bits so that a large begin plus duration cannot wrap and win
        // the comparison below. Begin 4 s, duration 3 s and end 10 s give the width of 7 s.
        const std::uint64_t span = begin.IsSet() ? std::uint64_t(begin.value) + duration.value : duration.value;
        return scale.toPixels(std::min<std::uint64_t>(end.value, span));
    }
    if (duration.IsSet())
        return scale.toPixels(begin.IsSet() ? std::uint64_t(begin.value) + duration.value : duration.value);
    // With only a begin, the children keep their width and are shifted right by it.
    if (begin.IsSet())
        return childrenWidth + scale.toPixels(begin.value);
    return childrenWidth;
}

QSize ThumbnailSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {kThumbnailSide, kThumbnailSide};
    const float ratio = float(width) / float(height);
    // The longer side becomes 128 and the other follows: 400 x 200 gives 128 x 64, 100 x 400 gives
    // 32 x 128. For very long pictures the short side truncates to 0 and is raised to 1.
    if (ratio >= 1.0f)
        return {kThumbnailSide, std::max(1, int(std::trunc(kThumbnailSide / ratio)))};
    return {std::max(1, int(std::trunc(ratio * kThumbnailSide))), kThumbnailSide};
}

std::optional<int> BarAt(const std::vector<QRect>& bars, Stacking stacking, QPoint point)
{
    int origin = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // Each rectangle is relative to its own slot, so the point is moved back by the slots
        // already passed. With two rows of top 0 and height 24, y = 35 becomes 5 in row 1, while y
        // = 26 falls in the gap and hits nothing.
        if (bars[i].contains(reduced(point, stacking, origin)))
            return int(i);
        origin += advance(bars[i], stacking);
    }
    return std::nullopt;
}

StripHitZone BarZone(const QRect& bar, int x)
{
    // Testing the left grip first means that a bar too narrow for both grips can still be moved.
    if (x < bar.left() + kEdgeGrip)
        return StripHitZone::LeftEdge;
    if (x > bar.right() + 1 - kEdgeGrip)
        return StripHitZone::RightEdge;
    return StripHitZone::Body;
}

std::optional<int> InsertAnchor(const std::vector<QRect>& bars, Stacking stacking, QPoint point)
{
    if (bars.empty())
        return std::nullopt;
    // Only a point before the first bar's leading edge inserts at the start.
    const int first = stacking == Stacking::Rows ? bars.front().top() : bars.front().left();
    if (along(point, stacking) < first)
        return std::nullopt;
    int origin = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        origin += advance(bars[i], stacking);
        // A slot owns its whole extent, gap included: for rows of top 0 and height 24, y from 0 to
        // 29 answers 0 and from 30 to 59 answers 1. A point past the last slot answers the last
        // bar.
        if (along(point, stacking) < origin)
            return int(i);
    }
    return int(bars.size()) - 1;
}

Span DragBar(StripHitZone mode, const Span& bar, int x, int limit)
{
    Span result = bar;
    const int width = bar.right - bar.left;
    if (mode == StripHitZone::RightEdge) {
        if (x < bar.left + kMinimumWidth)
            result.right = std::min(bar.left + kMinimumWidth, limit);
        else
            result.right = std::min(x, limit);
    } else if (mode == StripHitZone::LeftEdge) {
        // A positive `x` within the last 10 pixels of the bar or beyond its end leaves it where it
        // is. For a bar from 100 to 200, 190 still moves it and 191 does not.
        if (x <= bar.right - kMinimumWidth || x <= 0) {
            // The inner max keeps the upper bound from falling below 0 when the bar is wider than
            // `limit`; std::clamp is undefined for reversed bounds.
            result.left = std::clamp(x, 0, std::max(limit - width, 0));
            result.right = result.left + width;
        }
    }
    return result;
}

Span DragRowContainer(StripHitZone mode, const Span& span, int p, int childrenWidth)
{
    if (mode == StripHitZone::RightEdge)
        return {span.left, std::max({p, span.left + childrenWidth, span.left + kMinimumWidth})};
    if (mode == StripHitZone::LeftEdge) {
        const int begin = std::max(p, 0);
        // The end moves with the begin, which keeps the width: 50 to 150 dragged to 20 becomes 20
        // to 120.
        return {begin, span.right + begin - span.left};
    }
    return span;
}

Span DragSlotContainer(StripHitZone mode, const Span& span, int p, int childrenWidth)
{
    if (mode == StripHitZone::RightEdge)
        return {span.left, std::max({p, span.left + childrenWidth, span.left + kMinimumWidth})};
    if (mode != StripHitZone::LeftEdge)
        return span;
    const int end = span.right;
    if (p >= 0 && p <= end - kMinimumWidth && end - p >= childrenWidth)
        return {p, end + p - span.left};
    // The children need more room than the pointer leaves, so the begin stops where they just fit:
    // end 200, children 80 and p = 150 give 120 to 200.
    if (end - p <= childrenWidth)
        return {std::max(end - childrenWidth, 0), end};
    return {0, end};
}

} // namespace stripgeometry
