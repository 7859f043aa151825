// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/BarGeometry.h"

#include <algorithm>

namespace bargeometry {

namespace {

// Computes where the buttons and bitmap pieces of a bar go, without keeping state or painting.
// Small helpers translate between along/across and x/y, so one calculation serves both
// orientations. Buttons are strung one after another behind the head, while the paint plan sets
// the head at the start, tail and end at the far side and the background in the gap that remains.
int along(Orientation o, QSize size) { return o == Orientation::Horizontal ? size.width() : size.height(); }
int across(Orientation o, QSize size) { return o == Orientation::Horizontal ? size.height() : size.width(); }

// A rectangle from positions along and across the bar.
QRect oriented(Orientation o, int alongStart, int acrossStart, int alongLength, int acrossLength)
{
    return o == Orientation::Horizontal ? QRect(alongStart, acrossStart, alongLength, acrossLength)
                                        : QRect(acrossStart, alongStart, acrossLength, alongLength);
}

// `length` of a piece taken from its `sourceStart` along, drawn at `targetStart`.
Draw span(Orientation o, Piece piece, QSize size, int sourceStart, int targetStart, int length)
{
    const int thickness = across(o, size);
    return {piece, oriented(o, sourceStart, 0, length, thickness), oriented(o, targetStart, 0, length, thickness)};
}

} // namespace

std::vector<QRect> ButtonRects(Orientation o, int headExtent, const std::vector<Record>& records)
{
    std::vector<QRect> rects;
    // A missing head may arrive as -1, the width of a default QSize, and must not pull the first
    // button before the start.
    int position = std::max(0, headExtent);
    for (const Record& record : records) {
        if (record.separator) {
            position += record.extent;
            // The empty rectangle keeps the result index for index with the records.
            rects.emplace_back();
            continue;
        }
        const int offsetAcross = o == Orientation::Horizontal ? record.offset.y() : record.offset.x();
        rects.push_back(oriented(o, position, offsetAcross, along(o, record.size), across(o, record.size)));
        position += along(o, record.size);
    }
    return rects;
}

bool ButtonFits(Orientation o, const QRect& rect, int barExtent, int tailExtent)
{
    // Adds the length instead of using QRect::right(), which is one less. A button at 80 of length
    // 30 ends at 110 and just fits a bar of 120 with a tail of 10.
    const int farEdge = o == Orientation::Horizontal ? rect.x() + rect.width() : rect.y() + rect.height();
    return farEdge <= barExtent - tailExtent;
}

std::vector<Draw> PaintPlan(Orientation o, int extent, QSize head, QSize tail, QSize end, QSize background)
{
    const int h = head.isEmpty() ? 0 : along(o, head);
    const int t = tail.isEmpty() ? 0 : along(o, tail);
    // An end piece counts only behind a tail.
    const int e = end.isEmpty() || t == 0 ? 0 : along(o, end);
    const int b = background.isEmpty() ? 0 : along(o, background);
    std::vector<Draw> plan;
    if (h > 0 && e + t < extent) {
        // Wider than the bar: only its far part shows.
        const int shown = std::min(h, extent);
        plan.push_back(span(o, Piece::Head, head, h - shown, 0, shown));
    }
    if (t > 0) {
        const int start = extent - e - t;
        // With extent 50, tail 40 and end 20, start is -10: the tail's first 10 are cut and its
        // other 30 drawn at 0.
        const int cut = std::clamp(-start, 0, t); // the part before the bar's start
        if (cut < t)
            plan.push_back(span(o, Piece::Tail, tail, cut, start + cut, t - cut));
        if (e > 0)
            plan.push_back(span(o, Piece::End, end, 0, extent - e, e));
    }
    const int gap = extent - h - t - e;
    if (b > 0 && gap > 0) {
        const int thickness = across(o, background);
        // A background at least as long as the gap is cropped to it; a shorter one is stretched
        // along the bar.
        if (b >= gap)
            plan.push_back(span(o, Piece::Background, background, 0, h, gap));
        else
            plan.push_back({Piece::Background, oriented(o, 0, 0, b, thickness), oriented(o, h, 0, gap, thickness)});
    }
    return plan;
}

} // namespace bargeometry
