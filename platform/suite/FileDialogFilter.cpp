// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/FileDialogFilter.h"

QStringList nameFiltersOf(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(u';'))
            if (!pattern.trimmed().isEmpty())
                patterns << pattern.trimmed();
        if (parts[i].isEmpty() || patterns.isEmpty())
            continue;
        // Qt takes the patterns from the last parentheses and, with the details hidden, shows
        // the description as it stands, even when it names its patterns itself.
        filters << parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}
