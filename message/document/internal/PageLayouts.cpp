// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/document/internal/PageLayouts.h"

#include "message/smil/Region.h"
#include "message/smil/RootLayout.h"
#include "message/smil/SmilDocument.h"
#include "message/smil/SmilLayout.h"

#include <QString>

#include <array>
#include <memory>

namespace {

// Lays out a page by giving the root-layout its pixel size and two regions, found by these ids,
// their shares of it. Both geometry setters collect the three parts first and stop before any
// write when one is missing, so a layout is never left half changed. The regions they look up are
// those that addTemplateRegions appends.
const QString kTextRegion = QStringLiteral("Text");
const QString kImageRegion = QStringLiteral("Image");

struct Share {
    double left, top, width, height;
};

// In each template the two shares fill the screen without overlap: in the first, the image takes 0
// to 0.65 of the height and the text the remaining 0.35.
struct Template {
    int rootWidth, rootHeight;
    Share image, text;
};

// Portrait screens put the picture above or below the text, landscape ones beside it.
constexpr std::array<Template, kLayoutTemplateCount> kTemplates{{
    {176, 208, {0, 0, 1, 0.65}, {0, 0.65, 1, 0.35}},
    {176, 208, {0, 0.35, 1, 0.65}, {0, 0, 1, 0.35}},
    {208, 176, {0, 0, 0.65, 1}, {0.65, 0, 0.35, 1}},
    {208, 176, {0.35, 0, 0.65, 1}, {0, 0, 0.35, 1}},
}};

struct TemplateParts {
    CRootLayout* root = nullptr;
    CRegion* image = nullptr;
    CRegion* text = nullptr;

    bool complete() const { return root && image && text; }
};

TemplateParts partsOf(const CSmilLayout& layout)
{
    return {layout.GetRootLayout(), CSmilDocument::FindRegionInLayout(kImageRegion, &layout),
            CSmilDocument::FindRegionInLayout(kTextRegion, &layout)};
}

void setShare(CRegion& region, const Share& share, FitMode fit)
{
    region.SetLength(RegionLengthIndex::Left, false, 0, share.left);
    region.SetLength(RegionLengthIndex::Top, false, 0, share.top);
    region.SetLength(RegionLengthIndex::Width, false, 0, share.width);
    region.SetLength(RegionLengthIndex::Height, false, 0, share.height);
    region.SetFit(fit);
}

// Uses the three pointers unchecked, so callers must have tested complete() before.
void setGeometry(const TemplateParts& parts, int width, int height, const Share& image, const Share& text)
{
    parts.root->SetWidth(width);
    parts.root->SetHeight(height);
    setShare(*parts.image, image, FitMode::Meet);
    setShare(*parts.text, text, FitMode::Scroll);
}

// Both -1 and 4 give the last template, which keeps the array access in range.
const Template& templateFor(int templateIndex)
{
    const bool known = templateIndex >= 0 && templateIndex < kLayoutTemplateCount;
    return kTemplates[static_cast<std::size_t>(known ? templateIndex : kLayoutTemplateCount - 1)];
}

} // namespace

bool setTemplateGeometry(int templateIndex, CSmilLayout& layout)
{
    const TemplateParts parts = partsOf(layout);
    if (!parts.complete())
        return false;
    const Template& t = templateFor(templateIndex);
    setGeometry(parts, t.rootWidth, t.rootHeight, t.image, t.text);
    return true;
}

bool setTextOnlyGeometry(CSmilLayout& layout)
{
    const TemplateParts parts = partsOf(layout);
    if (!parts.complete())
        return false;
    // Any template number other than 0 and 1 counts as landscape, in line with templateFor, whose
    // fallback is a landscape template too.
    const bool portrait = layout.GetLayoutTemplate() == 0 || layout.GetLayoutTemplate() == 1;
    // The image region shrinks to nothing but stays in the layout, so that setTemplateGeometry
    // still finds all its parts when a picture is wanted again.
    setGeometry(parts, portrait ? 176 : 208, portrait ? 208 : 176, {0, 0, 0, 0}, {0, 0, 1, 1});
    return true;
}

void addTemplateRegions(CSmilLayout& layout)
{
    // Existing regions are not looked for, so a second call would append another pair. The new
    // regions get no geometry here.
    for (const QString& id : {kTextRegion, kImageRegion}) {
        auto region = std::make_unique<CRegion>();
        region->SetID(id);
        layout.AppendRegion(std::move(region));
    }
}
