// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/SmilLayout.h"

#include "message/smil/internal/OwnedList.h"

// Keeps the regions in the order they were appended, which is the order GetNextRegion walks; null
// is refused and stores nothing.
CRegion* CSmilLayout::AppendRegion(std::unique_ptr<CRegion> region)
{
    if (!region)
        return nullptr;
    m_regions.push_back(std::move(region));
    return m_regions.back().get();
}

CRegion* CSmilLayout::GetNextRegion(const CRegion* after) const
{
    return smil::internal::NextIn(m_regions, after);
}
