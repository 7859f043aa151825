// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CSmilLayout;

// The composer's four page layout templates. A layout of the composer has a root-layout and the
// regions "Text" (scrolling) and "Image" (fitted whole), given as shares of the root-layout.

inline constexpr int kLayoutTemplateCount = 4;

// Sets the root-layout and both regions of `layout` by `templateIndex`; any number outside 0 to 3
// counts as 3. False, with nothing changed, when the layout lacks its root-layout or a region.
bool setTemplateGeometry(int templateIndex, CSmilLayout& layout);
// Text over the whole screen and no picture, for messages of text only; the screen keeps the
// orientation of the layout's template. False, with nothing changed, as above.
bool setTextOnlyGeometry(CSmilLayout& layout);
// Adds the regions "Text" and "Image" to a new layout, in this order.
void addTemplateRegions(CSmilLayout& layout);
