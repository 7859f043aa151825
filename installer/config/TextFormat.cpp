// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/TextFormat.h"

// Walks the pattern once and appends to a separate result, so a "%s" inside an inserted argument
// is not expanded again.
QString FormatText(const QString& pattern, const QStringList& arguments)
{
    QString result;
    result.reserve(pattern.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        const QChar following = i + 1 < pattern.size() ? pattern[i + 1] : QChar();
        if (c != u'%' || following.isNull()) {
            result += c;
        } else if (following == u'%') {
            result += u'%';
            ++i;
        } else if (following == u's' || following == u'd') {
            if (next < arguments.size())
                result += arguments[next];
            // Advances even when no argument is left: "%s of %d" with the single argument "3"
            // gives "3 of ".
            ++next;
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}
