// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/media/ExtensionFilter.h"

#include <QFileInfo>
#include <QStringView>

QString lowerExtension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

bool listHasExtension(const QString& list, const QString& extension)
{
    if (extension.size() < 2 || !extension.startsWith(QLatin1Char('.')))
        return false;
    for (QStringView entry : QStringView(list).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        entry = entry.trimmed();
        if (entry.startsWith(QLatin1Char('*')))
            entry = entry.mid(1);
        if (entry.compare(extension, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
