// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/internal/InstallTree.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>

namespace msi::internal {

// Answers what is at a path and whether the way to it is free of links. The path check walks down
// from the root and asks for the kind of one folder after another, stopping at the first that is
// missing or not a real folder.
EntryKind entryKind(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return EntryKind::Missing;
    if (S_ISREG(status.st_mode))
        return EntryKind::File;
    if (S_ISDIR(status.st_mode))
        return EntryKind::Folder;
    if (S_ISLNK(status.st_mode))
        return EntryKind::Link;
    return EntryKind::Other;
}

bool isPlainPathBelow(const QString& root, const QString& path)
{
    const QString top = QDir::cleanPath(root);
    const QString clean = QDir::cleanPath(path);
    // The closing slash keeps /opt/app2/x from counting as below /opt/app.
    const QString prefix = top.endsWith(u'/') ? top : top + u'/';
    if (!clean.startsWith(prefix) || clean.size() == prefix.size())
        return false;
    const QStringList levels = clean.mid(prefix.size()).split(u'/');
    QString level = prefix.chopped(1);
    // The last level is left out: for a/b/c.txt below the root, a and a/b are looked at.
    for (qsizetype i = 0; i + 1 < levels.size(); ++i) {
        level += u'/' + levels[i];
        switch (entryKind(level)) {
        case EntryKind::Folder:
            continue;
        case EntryKind::Missing:
            return true;  // nothing below a missing folder exists either
        default:
            return false;
        }
    }
    return true;
}

} // namespace msi::internal
