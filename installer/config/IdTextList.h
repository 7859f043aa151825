// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/payload/ByteVector.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

// The line format shared by "Skin.icf" and the language files: a decimal id, any run of tabs
// and blanks, then the text with one leading and one trailing double quote dropped when present.
// Nothing else is unescaped, so "%s" and "[2]" placeholders stay. Lines that do not start with
// a digit ("//" comments, lines starting with a blank), ids beyond 32 bits and entries with an
// empty text are ignored. When an id occurs twice the first entry wins.

struct IdTextEntry {
    std::uint32_t id = 0;
    QString text;
};

// One line; nothing when it is no entry.
std::optional<IdTextEntry> parseIdTextLine(const QString& line);

// Every entry of a whole UTF-16LE file (byte-order mark, CR LF line ends).
std::map<std::uint32_t, QString> parseIdTextList(const ByteVector& file);
