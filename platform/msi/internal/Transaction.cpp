// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/internal/Transaction.h"

#include "platform/msi/ProductDatabase.h"
#include "platform/msi/internal/InstallTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace msi::internal {

namespace {

// Carries out file, folder and record changes so that they can be undone. Each change is first
// noted in the journal and in m_steps, then made; a change that fails takes its step off m_steps
// again. rollback() walks m_steps backwards, while recover() does the same from the journal that a
// stopped engine left on disk. Both go through undo(), which decides from what it finds on disk
// because a noted change may never have happened.
const QString kJournalName = QStringLiteral("journal");

// A copy of a file or link at `to` that appears there whole or not at all; the source stays.
bool copyAcross(const QByteArray& from, const QByteArray& to)
{
    const QByteArray part = to + ".part";
    struct stat status {};
    if (::lstat(from.constData(), &status) != 0)
        return false;
    if (S_ISLNK(status.st_mode)) {
        // One byte more than the reported length: if a 10-byte link fills all 11 bytes, it changed
        // since lstat and may be cut off, so the copy is refused.
        QByteArray linkTarget(qsizetype(status.st_size) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(from.constData(), linkTarget.data(), size_t(linkTarget.size()));
        if (length < 0 || length >= linkTarget.size())
            return false;
        linkTarget.truncate(length);
        return ::symlink(linkTarget.constData(), part.constData()) == 0 && ::rename(part.constData(), to.constData()) == 0;
    }
    if (!S_ISREG(status.st_mode))
        return false;
    const int in = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const int out = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, status.st_mode & 07777);
    bool copied = in >= 0 && out >= 0;
    char buffer[64 * 1024];
    // `got` starts at 1 only to enter the loop; 0 from read is the end of the file. A short write
    // counts as failure.
    for (ssize_t got = 1; copied && got > 0;) {
        got = ::read(in, buffer, sizeof buffer);
        copied = got >= 0 && (got == 0 || ::write(out, buffer, size_t(got)) == got);
    }
    // The content must be on disk before the rename, since moveFile() deletes the source next.
    copied = copied && ::fsync(out) == 0;
    if (in >= 0)
        ::close(in);
    // Closing comes first in the expression so that it happens even when the copy already failed;
    // its own error also fails the copy.
    if (out >= 0)
        copied = ::close(out) == 0 && copied;
    if (copied && ::rename(part.constData(), to.constData()) == 0)
        return true;
    ::unlink(part.constData());
    return false;
}

// The backup folder is on the data folder's disk, which need not be the install folder's:
// across disks a file is copied whole and only then removed from where it was.
bool moveFile(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray destination = QFile::encodeName(to);
    if (::rename(source.constData(), destination.constData()) == 0)
        return true;
    // Only a move across file systems falls back to copying; any other rename error is final. The
    // source goes last, so a crash before that leaves it in place.
    return errno == EXDEV && copyAcross(source, destination) && ::unlink(source.constData()) == 0;
}

// Links count whatever they point to, going by the entry's own kind.
bool isFileOrLink(const QString& path)
{
    const EntryKind kind = entryKind(path);
    return kind != EntryKind::Missing && kind != EntryKind::Folder;
}

// Undoes one step. Each undo looks at what is there, so that undoing a step that was only
// half made, or undoing it again after a crash during rollback, does no harm.
void undo(const JournalStep& step, ProductDatabase& database)
{
    switch (step.kind) {
    case JournalStep::Kind::MadeFolder:
        QDir().rmdir(step.path);
        break;
    case JournalStep::Kind::PlacedFile:
        if (isFileOrLink(step.staged))
            QFile::remove(step.staged);
        // No backup was named because the target did not exist, so whatever file is there now came
        // from this step. A backup that is named but absent means the old file never left, and the
        // target is left alone.
        if (step.backup.isEmpty()) {
            if (isFileOrLink(step.path))
                QFile::remove(step.path);
        } else if (isFileOrLink(step.backup)) {
            if (isFileOrLink(step.path))
                QFile::remove(step.path);
            moveFile(step.backup, step.path);
        }
        break;
    case JournalStep::Kind::MovedAway:
        // A move across disks can stop with both copies present; the original then stays and the
        // backup is not moved over it.
        if (isFileOrLink(step.backup) && entryKind(step.path) == EntryKind::Missing)
            moveFile(step.backup, step.path);
        break;
    case JournalStep::Kind::RemovedFolder:
        QDir().mkdir(step.path);
        break;
    case JournalStep::Kind::WroteRecord:
        database.remove(step.record.productCode);
        break;
    case JournalStep::Kind::RemovedRecord:
        database.write(step.record);
        break;
    case JournalStep::Kind::Committed:
        break;
    }
}

void removeFolderAndEmptyParent(const QString& folder)
{
    QDir(folder).removeRecursively();
    // The shared parent goes too once no other operation keeps backups there.
    QDir().rmdir(QFileInfo(folder).path());
}

} // namespace

// The journal path is built from the member, as the parameter has been moved from by then. This
// needs m_backupFolder declared before m_journal.
Transaction::Transaction(QString backupFolder, ProductDatabase& database)
    : m_backupFolder(std::move(backupFolder))
    , m_database(database)
    , m_journal(m_backupFolder + u'/' + kJournalName)
{
}

Transaction::~Transaction()
{
    // An operation that ends without a decision must not lose the files it moved away.
    if (!m_steps.empty())
        rollback([] {});
    removeBackupFolder();
}

// The order matters: the folder must exist before the journal can be written in it, and the step
// joins m_steps only once it is journalled. Callers whose change then fails pop it again.
bool Transaction::note(JournalStep step)
{
    if (m_steps.empty() && !QDir().mkpath(m_backupFolder))
        return false;
    if (!m_journal.append(step))
        return false;
    m_steps.push_back(std::move(step));
    return true;
}

// Backups are named "1", "2" and so on, which keeps files of the same name from different folders
// apart and never clashes with the journal.
QString Transaction::nextBackupPath()
{
    return m_backupFolder + u'/' + QString::number(++m_backupCount);
}

void Transaction::removeBackupFolder()
{
    if (!m_backupFolder.isEmpty() && QFileInfo::exists(m_backupFolder))
        removeFolderAndEmptyParent(m_backupFolder);
}

bool Transaction::createFolders(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    QStringList missing;
    // Climbs to the nearest existing parent. With only /opt present, /opt/a/b gives /opt/a, then
    // /opt/a/b, so parents are made first and, on rollback, removed last. The inner check stops at
    // a path that is its own parent.
    for (QString level = clean; !QFileInfo::exists(level); level = QFileInfo(level).path()) {
        missing.prepend(level);
        if (level == QFileInfo(level).path())
            break;
    }
    for (const QString& level : std::as_const(missing)) {
        if (!note({JournalStep::Kind::MadeFolder, level, {}, {}, {}}) || !QDir().mkdir(level))
            return false;
    }
    // An existing path ends the climb even when it is a file, which is refused here.
    return QFileInfo(clean).isDir();
}

bool Transaction::placeFile(const QString& stagedFile, const QString& target)
{
    // A package never replaces a folder with a file.
    const EntryKind existing = entryKind(target);
    if (existing == EntryKind::Folder)
        return false;
    // An empty backup path is what tells undo() that there was nothing to restore.
    const QString backup = existing == EntryKind::Missing ? QString() : nextBackupPath();
    if (!note({JournalStep::Kind::PlacedFile, target, stagedFile, backup, {}}))
        return false;
    // The old file moves away before the new one arrives. If this fails the target was not
    // replaced, so the step is dropped from m_steps.
    if (!backup.isEmpty() && !moveFile(target, backup)) {
        m_steps.pop_back();
        return false;
    }
    if (!moveFile(stagedFile, target)) {
        // Puts the old file back at once, because the popped step will no longer be undone by
        // rollback().
        if (!backup.isEmpty())
            moveFile(backup, target);
        m_steps.pop_back();
        return false;
    }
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
    if (!note({JournalStep::Kind::MovedAway, path, {}, backup, {}}))
        return false;
    if (!moveFile(path, backup)) {
        m_steps.pop_back();
        return false;
    }
    return true;
}

void Transaction::removeEmptyFolders(const QString& folder, const QString& top)
{
    const QString cleanTop = QDir::cleanPath(top);
    for (QString level = QDir::cleanPath(folder);; level = QFileInfo(level).path()) {
        // The added slash keeps /opt/app2 from counting as inside /opt/app.
        const bool inside = level == cleanTop || level.startsWith(cleanTop + u'/');
        if (!inside || !QDir(level).isEmpty() || !note({JournalStep::Kind::RemovedFolder, level, {}, {}, {}}))
            return;
        // rmdir refuses a folder that still holds something, which ends the climb without harm.
        if (!QDir().rmdir(level)) {
            m_steps.pop_back();
            return;
        }
        if (level == cleanTop)
            return;
    }
}

bool Transaction::writeRecord(const InstalledProduct& product)
{
    // Undo removes the record by product code alone, so nothing else is journalled. removeRecord()
    // has to keep the whole product to write it back.
    InstalledProduct written;
    written.productCode = product.productCode;
    if (!note({JournalStep::Kind::WroteRecord, {}, {}, {}, written}))
        return false;
    if (!m_database.write(product)) {
        m_steps.pop_back();
        return false;
    }
    return true;
}

bool Transaction::removeRecord(const InstalledProduct& product)
{
    if (!note({JournalStep::Kind::RemovedRecord, {}, {}, {}, product}))
        return false;
    if (!m_database.remove(product.productCode)) {
        m_steps.pop_back();
        return false;
    }
    return true;
}

void Transaction::rollback(const std::function<void()>& afterStep)
{
    // The journal is not shortened here. After a crash in this loop, recover() starts again from
    // the newest step, which undo() allows for.
    while (!m_steps.empty()) {
        undo(m_steps.back(), m_database);
        m_steps.pop_back();
        afterStep();
    }
    removeBackupFolder();
}

bool Transaction::commit()
{
    // The mark goes in before any backup is deleted, so an engine stopped during the deletion is
    // not rolled back from incomplete backups.
    if (!m_steps.empty() && !m_journal.append({JournalStep::Kind::Committed, {}, {}, {}, {}}))
        return false;
    m_steps.clear();
    removeBackupFolder();
    return true;
}

int Transaction::recover(const QString& rollbackRoot, ProductDatabase& database)
{
    int undone = 0;
    const QStringList folders = QDir(rollbackRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : folders) {
        const QString folder = rollbackRoot + u'/' + name;
        const auto steps = Journal::read(folder + u'/' + kJournalName);
        if (!steps)
            continue;  // what cannot be read is kept, never deleted unread
        // Only a journal that ends in the commit mark, or holds no steps, skips the undo; its
        // folder is then just deleted.
        if (!steps->empty() && steps->back().kind != JournalStep::Kind::Committed) {
            for (auto step = steps->rbegin(); step != steps->rend(); ++step)
                undo(*step, database);
            ++undone;
        }
        removeFolderAndEmptyParent(folder);
    }
    return undone;
}

} // namespace msi::internal
