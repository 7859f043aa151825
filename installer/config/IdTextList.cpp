// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/IdTextList.h"

#include "installer/config/TextReader.h"

#include <limits>

namespace {

// Turns lines of an id and a text into a map. parseIdTextList takes line after line from the text
// reader and hands each to parseIdTextLine, whose empty answer only skips that line, so a
// malformed one does not stop the rest. Nothing is kept between calls.
bool isDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

std::optional<IdTextEntry> parseIdTextLine(const QString& line)
{
    if (line.isEmpty() || !isDecimalDigit(line.front()))
        return std::nullopt;
    qsizetype position = 0;
    std::uint64_t id = 0;
    while (position < line.size() && isDecimalDigit(line[position])) {
        id = id * 10 + static_cast<std::uint64_t>(line[position].unicode() - u'0');
        // Tested after each digit, so the 64-bit value cannot wrap however long the number is:
        // 4294967295 passes, 4294967296 drops the line.
        if (id > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        ++position;
    }
    while (position < line.size() && isBlank(line[position]))
        ++position;
    QString text = line.mid(position);
    if (text.startsWith(u'"'))
        text.remove(0, 1);
    if (text.endsWith(u'"'))
        text.chop(1);
    if (text.isEmpty())
        return std::nullopt;
    return IdTextEntry{static_cast<std::uint32_t>(id), text};
}

std::map<std::uint32_t, QString> parseIdTextList(const ByteVector& file)
{
    std::map<std::uint32_t, QString> entries;
    CTextReader reader(file);
    QString line;
    while (reader.ReadLine(line)) {
        if (std::optional<IdTextEntry> entry = parseIdTextLine(line))
            entries.try_emplace(entry->id, std::move(entry->text));
    }
    return entries;
}
