// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/Region.h"

#include "message/smil/internal/Truncate.h"

using smil::internal::TruncateToInt;

namespace {

// Keeps a region's edges and extents as lengths, each either absolute pixels or a fraction of the
// root side, and converts between them and pixel rectangles. GetRect and GetScaledRect resolve the
// lengths against a root size, and SetRect goes the other way, keeping each length's form.
// LengthSlot gives -1 for an index outside the array, which GetLength and SetLength then refuse.
int LengthSlot(RegionLengthIndex index)
{
    const int slot = static_cast<int>(index);
    return slot >= 0 && slot < kRegionLengthCount ? slot : -1;
}

// One edge or extent against a root side of `side` pixels; absolute pixels are scaled by `zoom`.
double Resolve(const RegionLength& length, double side, double zoom)
{
    // A fraction needs no zoom here because `side` is already zoomed. At zoom 1.5, 25 pixels give
    // 37, and 0.5 of a 320 pixel root gives 240.
    return length.absolute ? TruncateToInt(length.pixels * zoom) : side * length.fraction;
}

} // namespace

CRegion::CRegion()
{
    m_lengths[static_cast<int>(RegionLengthIndex::Width)].fraction = 1.0;
    m_lengths[static_cast<int>(RegionLengthIndex::Height)].fraction = 1.0;
}

// Unlike GetLength this does not check the index, so it must name an existing slot.
const RegionLength& CRegion::Length(RegionLengthIndex index) const
{
    return m_lengths[static_cast<int>(index)];
}

bool CRegion::GetLength(RegionLengthIndex index, RegionLength& length) const
{
    const int slot = LengthSlot(index);
    if (slot < 0)
        return false;
    length = m_lengths[slot];
    return true;
}

void CRegion::SetLength(RegionLengthIndex index, bool absolute, std::int32_t pixels, double fraction)
{
    const int slot = LengthSlot(index);
    if (slot >= 0)
        m_lengths[slot] = RegionLength{absolute, pixels, fraction};
}

// Takes right and bottom as the root's size, so its left and top have no effect.
Rect CRegion::GetRect(const Rect& root) const
{
    return GetScaledRect(QSize(root.right, root.bottom), 1.0);
}

Rect CRegion::GetScaledRect(QSize size, double zoom) const
{
    const double width = TruncateToInt(size.width() * zoom);
    const double height = TruncateToInt(size.height() * zoom);
    Rect rect;
    rect.left = TruncateToInt(Resolve(Length(RegionLengthIndex::Left), width, zoom));
    rect.top = TruncateToInt(Resolve(Length(RegionLengthIndex::Top), height, zoom));
    // Width counts from the truncated left edge: in a root of 101, left 0.5 gives 50 and width 0.5
    // gives right 100.
    rect.right = TruncateToInt(Resolve(Length(RegionLengthIndex::Width), width, zoom) + rect.left);
    rect.bottom = TruncateToInt(Resolve(Length(RegionLengthIndex::Height), height, zoom) + rect.top);
    return rect;
}

void CRegion::SetRect(const Rect& root, const Rect& rect)
{
    const int rootWidth = root.right;
    const int rootHeight = root.bottom;
    const auto store = [this](RegionLengthIndex index, std::int64_t pixels, int side) {
        RegionLength& length = m_lengths[static_cast<int>(index)];
        if (length.absolute)
            length.pixels = TruncateToInt(static_cast<double>(pixels));
        else
            length.fraction = side == 0 ? 0.0 : static_cast<double>(pixels) / side;
    };
    store(RegionLengthIndex::Left, rect.left, rootWidth);
    store(RegionLengthIndex::Top, rect.top, rootHeight);
    // Subtracts in 64 bits, as the difference of two far apart edges can overflow 32. From 80 to
    // 240 in a root of 320 stores 160 pixels or the fraction 0.5.
    store(RegionLengthIndex::Width, std::int64_t{rect.right} - rect.left, rootWidth);
    store(RegionLengthIndex::Height, std::int64_t{rect.bottom} - rect.top, rootHeight);
}
