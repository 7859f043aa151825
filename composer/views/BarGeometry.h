// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

#include <vector>

// The geometry of a skinned bar as pure functions of its size. "Along" is x for a horizontal bar
// and y for a vertical one; "across" the other direction. Every rectangle is in the bar's own
// left-to-right coordinates; a right-to-left bar mirrors them when it paints.
namespace bargeometry {

enum class Orientation { Horizontal, Vertical };

// One entry of the bar: a separator of `extent`, or a button of `size` set `offset` across.
struct Record {
    bool separator = false;
    int extent = 0;
    QSize size;
    QPoint offset; // x across a vertical bar, y across a horizontal one
};

// The rectangle of every record in order (separators get an empty one), starting after the head.
std::vector<QRect> ButtonRects(Orientation orientation, int headExtent, const std::vector<Record>& records);
// Whether a button at `rect` shows: its far edge not beyond the bar's extent less the tail.
bool ButtonFits(Orientation orientation, const QRect& rect, int barExtent, int tailExtent);

enum class Piece { Head, Tail, End, Background };

// One piece to draw: `source` of the piece's bitmap into `target` of the bar (stretched when
// the sizes differ).
struct Draw {
    Piece piece;
    QRect source;
    QRect target;
};

// The pieces that fill a bar of `extent` (a missing piece has an empty size), in drawing order.
std::vector<Draw> PaintPlan(Orientation orientation, int extent, QSize head, QSize tail, QSize end,
                            QSize background);

} // namespace bargeometry
