// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/FolderType.h"

#include "platform/phones/PhoneFolders.h"

#include <QDir>

int CFD_GetFolderType(const QString& path)
{
    if (path.isEmpty())
        return kFolderOrdinary;
    const QString root = QDir::cleanPath(QDir(phonefolders::rootFolder()).absolutePath());
    const QString cleaned = QDir::cleanPath(QDir(path).absolutePath());
    return cleaned.startsWith(root + QLatin1Char('/')) ? kFolderPhone : kFolderOrdinary;
}
