// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/SmilFileResult.h"

#include <QByteArray>

class CSmilDocument;
class CSmilLayout;

namespace smil::internal {

// The whole file for `layout` and the body of `owner`: one tag a line, a TAB per nesting level,
// CR LF line ends, ASCII only: attribute values carry other characters as references, and those
// XML cannot hold (control characters, lone surrogates, U+FFFE, U+FFFF) as "?". FileError, with `text` unchanged, when the body nests deeper than the reader
// accepts.
SmilFileResult WriteSmil(const CSmilDocument& owner, const CSmilLayout& layout, QByteArray& text);

} // namespace smil::internal
