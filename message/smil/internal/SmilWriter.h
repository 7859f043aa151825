// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/SmilFileResult.h"

#include <QByteArrayView>

#include <functional>

class CSmilDocument;
class CSmilLayout;

namespace smil::internal {

// Receives the text in file order, a piece at a time; answers false when it cannot take it.
using SmilTextSink = std::function<bool(QByteArrayView piece)>;

// Hands the whole file for `layout` and the body of `owner` to `sink`: one tag a line, a TAB per
// nesting level, CR LF line ends, ASCII only: attribute values carry other characters as
// references, and those XML cannot hold (control characters, lone surrogates, U+FFFE, U+FFFF) as
// "?". FileError when the body nests deeper than the reader accepts or the sink refuses a piece;
// the sink may then have received the beginning of the file.
SmilFileResult WriteSmil(const CSmilDocument& owner, const CSmilLayout& layout, const SmilTextSink& sink);

} // namespace smil::internal
