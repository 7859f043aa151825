// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/TempFolder.h"

#include "message/media/MediaFileHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kBaseName[] = "Zintro";
// Stops the numbering long before it could wrap; a root this full is not usable anyway.
constexpr int kMaxFolderNumber = 100000;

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
    const QDir root(m_root);
    for (int n = -1; n < kMaxFolderNumber; ++n) {
        const QString candidate =
            root.filePath(QLatin1String(kBaseName) + (n < 0 ? QString() : QString::number(n)));
        // mkdir is the test and the claim in one step: no one can slip in between.
        if (::mkdir(QFile::encodeName(candidate).constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        m_lockFd = lockFolder(candidate);
        m_path = candidate + u'/';
        return m_path;
    }
    return {};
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
    deleteFiles(m_path, true);
    if (!QDir().rmdir(m_path))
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
        deleteFiles(entry.filePath(), true);
        QDir().rmdir(entry.filePath());
        ::close(fd);
    }
}
