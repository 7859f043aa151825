// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/payload/internal/ItemName.h"

#include <QStringList>

namespace payload {

// Brings names in either separator style to "/" and then joins, checks or compares them as plain
// text, without touching the file system. Each function normalises its own arguments, so callers
// may pass either style.
QString normalizeSeparators(const QString& name)
{
    QString normalized = name;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normalized;
}

QString joinRelative(const QString& folder, const QString& name)
{
    QString joined = normalizeSeparators(folder);
    if (!joined.isEmpty() && !joined.endsWith(QLatin1Char('/')))
        joined += QLatin1Char('/');
    return joined + normalizeSeparators(name);
}

bool isSafeRelativeName(const QString& name)
{
    const QString normalized = normalizeSeparators(name);
    if (normalized.isEmpty() || normalized.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = normalized.split(QLatin1Char('/'));
    // Only a whole component counts: "a/../c" is refused, "a..b/c" passes.
    return !parts.contains(QStringLiteral(".."));
}

bool nameEndsWith(const QString& itemName, const QString& wanted)
{
    const QString item = normalizeSeparators(itemName);
    const QString tail = normalizeSeparators(wanted);
    if (tail.isEmpty() || !item.endsWith(tail, Qt::CaseInsensitive))
        return false;
    // "button_down.png" must not find "bigbutton_down.png".
    const qsizetype start = item.size() - tail.size();
    // For "bigbutton_down.png" and "button_down.png" start is 3 and item[2] is "g", so there is no
    // match. Testing start == 0 first keeps item[start - 1] in range.
    return start == 0 || tail.startsWith(QLatin1Char('/')) || item[start - 1] == QLatin1Char('/');
}

} // namespace payload
