// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class CSmilDocument;
class CSmilLayout;

namespace testsupport {

// A layout as text, one line for the root-layout and one per region, for comparing models.
QString DumpLayout(const CSmilLayout& layout);

// The body as text, one indented line per element with everything a SMIL file carries: kind,
// string attributes, times, repeat, fill and the bound region. Ids of par and seq are left out,
// since files carry none and reading gives them fresh ones.
QString DumpBody(const CSmilDocument& document);

} // namespace testsupport
