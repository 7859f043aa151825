// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

// Reads, writes and copies whole files for tests, and reports failure by an empty result or false
// instead of throwing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The folder is made first, because opening a file for writing does not create the folders
    // above it.
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
        && file.write(bytes) == bytes.size();
}

bool copyTree(const QString& from, const QString& to)
{
    // Visits files only, so empty folders are not recreated, and a source without files counts as
    // success.
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy never overwrites.
        QFile::remove(target);
        // Stops at the first failure; files copied before it stay in place.
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

} // namespace testsupport
