// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/TempFolder.h"

#include "message/media/MediaFileHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kBaseName[] = "Zintro";
// A folder is made under this prefix and locked before it gets its name; clean-ups never look
// at these names, so none can take a folder in the moment before its lock exists.
constexpr char kStagingPrefix[] = ".Zintro-";
// Stops the numbering long before it could wrap; a root this full is not usable anyway.
constexpr int kMaxFolderNumber = 100000;
// A clean-up may put its lock file into a folder being removed; it then removes it too.
constexpr int kRemoveAttempts = 8;

// Opens (creating) the lock file of `folder` and takes its lock; -1 when another holds it.
int lockFolder(const QString& folder)
{
    const QByteArray lock = QFile::encodeName(QDir(folder).filePath(QLatin1String(TempFolder::kLockFileName)));
    const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Deletes the plain files of `folder`, the lock file among them when `withLock`.
void deleteFiles(const QString& folder, bool withLock)
{
    const QDir dir(folder);
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (!withLock && entry.fileName() == QLatin1String(TempFolder::kLockFileName))
            continue;
        QFile::remove(entry.filePath());
    }
}

void removeFolder(const QString& folder)
{
    deleteFiles(folder, true);
    QDir().rmdir(folder);
}

// Gives the locked staging folder the first free name; empty when none can be had. The rename
// never replaces anything, not even an empty folder of that name.
QString claimName(const QString& root, const QString& staging)
{
    const QByteArray from = QFile::encodeName(staging);
    for (int n = -1; n < kMaxFolderNumber; ++n) {
        const QString candidate = QDir(root).filePath(QLatin1String(kBaseName) + (n < 0 ? QString() : QString::number(n)));
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(candidate).constData(), RENAME_NOREPLACE) == 0)
            return candidate;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

} // namespace

TempFolder::TempFolder(QString root) : m_root(std::move(root)) {}

TempFolder::~TempFolder()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString TempFolder::path()
{
    if (!m_path.isEmpty() || m_root.isEmpty())
        return m_path;
    // Made private (mkdtemp gives 0700) and locked under a name no clean-up touches, then
    // renamed: a folder of ours is never seen without its lock.
    QByteArray staging = QFile::encodeName(QDir(m_root).filePath(QLatin1String(kStagingPrefix) + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(staging.data()))
        return {};
    const QString stagingPath = QFile::decodeName(staging);
    const int fd = lockFolder(stagingPath);
    const QString named = fd < 0 ? QString() : claimName(m_root, stagingPath);
    if (named.isEmpty()) {
        removeFolder(stagingPath);
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    m_lockFd = fd;
    m_path = named + u'/';
    return m_path;
}

QString TempFolder::uniqueFileName(const QString& prefix, const QString& extension)
{
    const QString folder = path();
    if (folder.isEmpty())
        return {};
    return QFileInfo(MakeUniqueFileName(folder, prefix, extension)).fileName();
}

void TempFolder::clean()
{
    if (!m_path.isEmpty())
        deleteFiles(m_path, false);
}

bool TempFolder::remove()
{
    if (m_path.isEmpty())
        return true;
    // A clean-up by another composer may put a lock file of its own in meanwhile, and then
    // removes the folder itself: gone counts as removed.
    bool removed = false;
    for (int attempt = 0; attempt < kRemoveAttempts && !removed; ++attempt) {
        deleteFiles(m_path, true);
        removed = QDir().rmdir(m_path) || !QFileInfo::exists(m_path);
    }
    if (!removed)
        return false;
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
    m_path.clear();
    return true;
}

void TempFolder::removeLeftovers(const QString& root)
{
    static const QRegularExpression ours(QStringLiteral("^Zintro[0-9]*$"));
    const QDir dir(root);
    if (root.isEmpty() || !dir.exists())
        return;
    const auto entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (!ours.match(entry.fileName()).hasMatch() || entry.ownerId() != ::getuid())
            continue;
        const int fd = lockFolder(entry.filePath());
        if (fd < 0)
            continue; // a running composer holds it
        removeFolder(entry.filePath());
        ::close(fd);
    }
}
