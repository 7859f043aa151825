// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/EditorCapability.h"

#include "message/smil/Element.h"

namespace {

// Decides what a message may hold, from a table with one row of limits per content class.
// SetContentClass copies the row of its class into the members, and CanAdd then checks a page's
// children against the per-page limits and the rules on mixing media. The per-page limits start at
// 0, so no media can be added until SetContentClass or SetPageTypeLimit has been called. A limit
// set by hand lasts until the next SetContentClass that covers it.
struct ClassLimits {
    int maxMessageSize;
    bool imgAndAudioOnPage;  // a text is allowed in every class
    bool videoOnPage;
    int mediaPerPage;
    bool allowOtherAudio;
    bool unrestricted;
    int maxWidth;
    int maxHeight;
};

// The content classes of the MMS conformance document, then the composer's unrestricted class.
constexpr ClassLimits kClassLimits[] = {
    {30720, false, false, 1, false, false, 0, 0},          // Text
    {30720, true, false, 3, false, false, 160, 120},       // Image Basic
    {102400, true, false, 3, true, false, 640, 480},       // Image Rich
    {102400, true, true, 3, true, false, 640, 480},        // Video Basic
    {307200, true, true, 3, true, false, 640, 480},        // Video Rich
    {1048576, true, true, 3, true, true, 16384, 16384},    // unrestricted
};
// Index of the last row; the rows before it stand in the order of the class numbers.
constexpr int kUnrestrictedRow = 5;

const ClassLimits& LimitsOf(std::int32_t contentClass)
{
    // -1, 5 and 99 alike give the last row.
    const bool known = contentClass >= 0 && contentClass < kUnrestrictedRow;
    return kClassLimits[known ? contentClass : kUnrestrictedRow];
}

} // namespace

int CEditorCapability::KindSlot(ElementKind kind)
{
    const int slot = static_cast<int>(kind);
    return slot >= 0 && slot < kElementKindCount ? slot : -1;
}

int CEditorCapability::GetPageTypeLimit(ElementKind kind) const
{
    const int slot = KindSlot(kind);
    return slot < 0 ? 0 : m_pageLimits[slot];
}

void CEditorCapability::SetPageTypeLimit(ElementKind kind, int count)
{
    const int slot = KindSlot(kind);
    if (slot >= 0)
        m_pageLimits[slot] = count;
}

int CEditorCapability::GetBodyTypeLimit(ElementKind kind) const
{
    const int slot = KindSlot(kind);
    return slot < 0 ? 0 : m_bodyLimits[slot];
}

void CEditorCapability::SetBodyTypeLimit(ElementKind kind, int value)
{
    const int slot = KindSlot(kind);
    if (slot >= 0)
        m_bodyLimits[slot] = value;
}

void CEditorCapability::SetContentClass(std::int32_t contentClass)
{
    const ClassLimits& limits = LimitsOf(contentClass);
    m_contentClass = contentClass;
    // Without this the former class would show through: going from Video Rich to Image Basic would
    // leave a video limit of 1.
    ClearPageTypeLimits();
    SetPageTypeLimit(ElementKind::Text, 1);
    if (limits.imgAndAudioOnPage) {
        SetPageTypeLimit(ElementKind::Img, 1);
        SetPageTypeLimit(ElementKind::Audio, 1);
    }
    if (limits.videoOnPage)
        SetPageTypeLimit(ElementKind::Video, 1);
    m_maxMessageSize = limits.maxMessageSize;
    m_maxObjectsPerPage = limits.mediaPerPage;
    m_allowOtherAudio = limits.allowOtherAudio;
    m_unrestricted = limits.unrestricted;
    m_maxResolution = QSize(limits.maxWidth, limits.maxHeight);
}

bool CEditorCapability::CanAdd(ElementKind kind, const CElement* page, int pageCount) const
{
    if (kind == ElementKind::Par)
        return !page && pageCount < m_maxPages;
    if (!page)
        return false;
    const auto below = [this, page](ElementKind k) { return page->CountChildrenOfKind(k) < GetPageTypeLimit(k); };
    const auto holds = [page](ElementKind k) { return page->CountChildrenOfKind(k) > 0; };
    switch (kind) {
    case ElementKind::Text:
        return below(ElementKind::Text);
    case ElementKind::Img:
        // A picture and a video exclude each other in every class, the unrestricted one included.
        return below(ElementKind::Img) && !holds(ElementKind::Video);
    case ElementKind::Audio:
        // Audio and video share a page only when unrestricted; the matching test under Video makes
        // the rule hold in either order of adding.
        return below(ElementKind::Audio) && (!holds(ElementKind::Video) || m_unrestricted);
    case ElementKind::Video:
        return below(ElementKind::Video) && !holds(ElementKind::Img)
            && (!holds(ElementKind::Audio) || m_unrestricted);
    default:
        return false;
    }
}

CEditorCapability& CEditorCapability::Current()
{
    // Made on the first call and kept until the process ends.
    static CEditorCapability capability;
    return capability;
}
