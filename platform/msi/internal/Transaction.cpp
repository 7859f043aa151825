// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/internal/Transaction.h"

#include "platform/msi/internal/InstallTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace msi::internal {

namespace {

// QFile::rename falls back to copying across file systems, which the backup folder may need.
bool moveFile(const QString& from, const QString& to)
{
    return QFile::rename(from, to);
}

} // namespace

Transaction::Transaction(QString backupFolder)
    : m_backupFolder(std::move(backupFolder))
{
}

Transaction::~Transaction()
{
    // An operation that ends without a decision must not lose the files it moved away.
    if (!m_undo.empty())
        rollback([] {});
    removeBackupFolder();
}

QString Transaction::nextBackupPath()
{
    QDir().mkpath(m_backupFolder);
    return m_backupFolder + u'/' + QString::number(++m_backupCount);
}

void Transaction::removeBackupFolder()
{
    if (m_backupFolder.isEmpty() || !QFileInfo::exists(m_backupFolder))
        return;
    QDir(m_backupFolder).removeRecursively();
    // The shared parent goes too once no other operation keeps backups there.
    QDir().rmdir(QFileInfo(m_backupFolder).path());
}

bool Transaction::createFolders(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    QStringList missing;
    for (QString level = clean; !QFileInfo::exists(level); level = QFileInfo(level).path()) {
        missing.prepend(level);
        if (level == QFileInfo(level).path())
            break;
    }
    for (const QString& level : std::as_const(missing)) {
        if (!QDir().mkdir(level))
            return false;
        addUndo([level] { QDir().rmdir(level); });
    }
    return QFileInfo(clean).isDir();
}

bool Transaction::placeFile(const QString& stagedFile, const QString& target)
{
    // A package never replaces a folder with a file.
    const EntryKind existing = entryKind(target);
    if (existing == EntryKind::Folder)
        return false;
    QString backup;
    if (existing != EntryKind::Missing) {
        backup = nextBackupPath();
        if (!moveFile(target, backup))
            return false;
    }
    if (!moveFile(stagedFile, target)) {
        if (!backup.isEmpty())
            moveFile(backup, target);
        return false;
    }
    addUndo([target, backup] {
        QFile::remove(target);
        if (!backup.isEmpty())
            moveFile(backup, target);
    });
    return true;
}

bool Transaction::removeFile(const QString& path)
{
    const EntryKind existing = entryKind(path);
    if (existing == EntryKind::Missing)
        return true;
    if (existing == EntryKind::Folder)
        return false;
    const QString backup = nextBackupPath();
    if (!moveFile(path, backup))
        return false;
    addUndo([path, backup] { moveFile(backup, path); });
    return true;
}

void Transaction::removeEmptyFolders(const QString& folder, const QString& top)
{
    const QString cleanTop = QDir::cleanPath(top);
    for (QString level = QDir::cleanPath(folder);; level = QFileInfo(level).path()) {
        const bool inside = level == cleanTop || level.startsWith(cleanTop + u'/');
        if (!inside || !QDir().rmdir(level))
            return;
        addUndo([level] { QDir().mkdir(level); });
        if (level == cleanTop)
            return;
    }
}

void Transaction::addUndo(std::function<void()> undo)
{
    m_undo.push_back(std::move(undo));
}

void Transaction::rollback(const std::function<void()>& afterStep)
{
    while (!m_undo.empty()) {
        m_undo.back()();
        m_undo.pop_back();
        afterStep();
    }
    removeBackupFolder();
}

void Transaction::commit()
{
    m_undo.clear();
    removeBackupFolder();
}

} // namespace msi::internal
