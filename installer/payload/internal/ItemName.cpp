// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/payload/internal/ItemName.h"

#include <QStringList>

namespace payload {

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
    return !parts.contains(QStringLiteral(".."));
}

bool nameEndsWith(const QString& itemName, const QString& wanted)
{
    return normalizeSeparators(itemName).endsWith(normalizeSeparators(wanted), Qt::CaseInsensitive);
}

} // namespace payload
