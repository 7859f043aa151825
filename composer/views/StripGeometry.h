// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/views/TimeScale.h"
#include "message/smil/SmilTypes.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

// The zone of a strip under the pointer; a button press keeps it as the drag mode.
enum class StripHitZone : int {
    None = 0,
    LeftEdge = 1,  // move
    RightEdge = 2, // resize
    Body = 3,      // drag out
    Thumbnail = 4, // open the page editor
};

// Pure geometry of the storyboard strip, in pixels of the strip's time scale.
namespace stripgeometry {

inline constexpr int kItemBarHeight = 24;
inline constexpr int kRowGap = 6;       // between the rows of a par
inline constexpr int kEdgeGrip = 8;     // a bar's ends that move or resize it
inline constexpr int kContainerGrip = 6;
inline constexpr int kMinimumWidth = 10; // no drag makes a bar narrower
inline constexpr int kThumbnailSide = 128;

// How a strip lays out its bars: a par stacks them in rows, a seq and the body put each slot
// at the right edge of the one before.
enum class Stacking { Rows, Slots };

struct Span {
    int left = 0;
    int right = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

// The horizontal place of an element's bar from its begin, end and duration. An element with
// neither end nor duration lasts `fallbackWidth` pixels (its media or contents); a bar never
// ends before it begins.
Span BarSpan(const TimeScale& scale, TimeValue begin, TimeValue end, TimeValue duration, int fallbackWidth);

// The width a container's timing gives its strip, from the width of its children.
int ContainerWidth(const TimeScale& scale, TimeValue begin, TimeValue end, TimeValue duration, int childrenWidth);

// The thumbnail size for a picture of width x height within 128 x 128, keeping its ratio; never
// a side of 0, and 128 x 128 for a picture without a size.
QSize ThumbnailSize(int width, int height);

// Which of the bars (rectangles relative to their slots) holds `point`, the point relative to
// the first slot's origin; nothing when none does.
std::optional<int> BarAt(const std::vector<QRect>& bars, Stacking stacking, QPoint point);

// The zone of a bar under `x`: the left grip first, then the right one, else the body.
StripHitZone BarZone(const QRect& bar, int x);

// The bar after which a drop at `point` inserts: nothing for the start, else its index.
std::optional<int> InsertAnchor(const std::vector<QRect>& bars, Stacking stacking, QPoint point);

// A bar dragged by one of its ends: `x` is the pointer relative to its slot, `limit` the
// furthest its right edge may go. Resizing keeps at least kMinimumWidth; moving keeps the width.
Span DragBar(StripHitZone mode, const Span& bar, int x, int limit);

// The container's own span dragged in a par-like parent: `p` the pointer, `begin` and `end`
// its current span, `childrenWidth` what its children need.
Span DragRowContainer(StripHitZone mode, const Span& span, int p, int childrenWidth);
// The same in a seq-like parent, where the container's end stays when its begin is dragged.
Span DragSlotContainer(StripHitZone mode, const Span& span, int p, int childrenWidth);

} // namespace stripgeometry
