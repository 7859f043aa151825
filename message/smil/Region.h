// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/LayoutItemProperties.h"
#include "message/smil/SmilTypes.h"

#include <QSize>

#include <array>
#include <cstdint>

// An area of the root-layout in which media are shown. Each of its four lengths is absolute in
// pixels or a fraction of the root-layout; a new region covers the whole root-layout.
class CRegion : public LayoutItemProperties {
public:
    CRegion();

    // An index out of range copies or stores nothing (GetLength answers false).
    bool GetLength(RegionLengthIndex index, RegionLength& length) const;
    void SetLength(RegionLengthIndex index, bool absolute, std::int32_t pixels, double fraction);

    FitMode GetFit() const { return m_fit; }
    void SetFit(FitMode mode) { m_fit = mode; }
    std::int32_t GetZIndex() const { return m_zIndex; }
    void SetZIndex(std::int32_t z) { m_zIndex = z; }

    // The region in root-layout pixels; the root's right and bottom are its width and height.
    Rect GetRect(const Rect& root) const;
    // Stores `rect` back, keeping whether each length is absolute or relative. A relative length
    // against a root of width or height 0 becomes 0.
    void SetRect(const Rect& root, const Rect& rect);
    // The region for a root-layout of `size` drawn at `zoom`.
    Rect GetScaledRect(QSize size, double zoom) const;

private:
    const RegionLength& Length(RegionLengthIndex index) const;

    FitMode m_fit = FitMode::Hidden;
    // top, left, width, height
    std::array<RegionLength, kRegionLengthCount> m_lengths;
    std::int32_t m_zIndex = -1;
};
