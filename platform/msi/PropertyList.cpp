// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/PropertyList.h"

namespace msi {

namespace {

// Turns a command line into a map of property values in one pass from left to right. A single
// index moves over blanks, a name, the equals sign and a value, and a finished pair goes into the
// map before the next is looked at. The first syntax error drops the pairs read so far.
bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

} // namespace

std::optional<PropertyList> PropertyList::parse(const QString& commandLine)
{
    PropertyList list;
    const qsizetype length = commandLine.size();
    qsizetype pos = 0;
    while (true) {
        while (pos < length && commandLine[pos].isSpace())
            ++pos;
        if (pos == length)
            return list;

        const qsizetype nameStart = pos;
        while (pos < length && isNameCharacter(commandLine[pos]))
            ++pos;
        if (pos == nameStart || pos == length || commandLine[pos] != u'=')
            return std::nullopt;
        const QString name = commandLine.mid(nameStart, pos - nameStart).toUpper();
        ++pos;

        QString value;
        if (pos < length && commandLine[pos] == u'"') {
            ++pos;
            bool closed = false;
            while (pos < length) {
                const QChar c = commandLine[pos++];
                // A doubled quote is text and a single one ends the value, so A="x""y" gives x"y
                // and A="" gives an empty value.
                if (c != u'"') {
                    value.append(c);
                } else if (pos < length && commandLine[pos] == u'"') {
                    value.append(u'"');
                    ++pos;
                } else {
                    closed = true;
                    break;
                }
            }
            if (!closed || (pos < length && !commandLine[pos].isSpace()))
                return std::nullopt;
        } else {
            // The value may be empty: in "A= B=1" the scan stops at once on the blank, and A is
            // stored with no text.
            const qsizetype valueStart = pos;
            while (pos < length && !commandLine[pos].isSpace())
                ++pos;
            value = commandLine.mid(valueStart, pos - valueStart);
        }
        list.m_values.insert(name, value);
    }
}

} // namespace msi
