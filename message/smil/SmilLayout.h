// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/Region.h"
#include "message/smil/RootLayout.h"

#include <cstdint>
#include <memory>
#include <vector>

// One layout: a root-layout (the phone screen) and the regions on it, which it owns.
class CSmilLayout {
public:
    CRootLayout* GetRootLayout() const { return m_rootLayout.get(); }
    void SetRootLayout(std::unique_ptr<CRootLayout> rootLayout) { m_rootLayout = std::move(rootLayout); }

    // Appends and takes ownership; answers the region.
    CRegion* AppendRegion(std::unique_ptr<CRegion> region);
    // The region behind `after` (the first for null); null behind the last or for a stranger.
    CRegion* GetNextRegion(const CRegion* after) const;

    // Which of the composer's page layouts built this layout; 0 when none did.
    std::int32_t GetLayoutTemplate() const { return m_layoutTemplate; }
    void SetLayoutTemplate(std::int32_t number) { m_layoutTemplate = number; }

private:
    std::vector<std::unique_ptr<CRegion>> m_regions;
    std::unique_ptr<CRootLayout> m_rootLayout;
    std::int32_t m_layoutTemplate = 0;
};
