// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/SmilFileResult.h"

#include <QByteArray>
#include <QByteArrayView>

class CSmilDocument;
class CSmilLayout;

namespace smil::internal {

// The whole file for `layout` and the body of `owner`, re-indented. FileError when the body
// nests deeper than the reader accepts, DocumentNotCreated when libxml2 fails.
SmilFileResult WriteSmil(const CSmilDocument& owner, const CSmilLayout& layout, QByteArray& text);

// Puts every tag of compact XML on a line of its own (CR LF after each ">"), indented by one TAB
// per nesting level. Works on bytes, so the encoding is kept; line breaks already there stay.
QByteArray Reindent(QByteArrayView xml);

} // namespace smil::internal
