// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/controller/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Chooses, creates and checks the installer's work folder and copies files into it. The
// environment settings come first in the choice of the root; PrepareWorkFolder then goes down one
// level at a time and lets IsSafeFolder pass each folder before it creates the next.
// CopyFileSafely checks only the file name, so its folder should come from PrepareWorkFolder.
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kProgramMode = 0755;

bool isPlainName(const QString& name)
{
    // The name must stay a single path component. A null character would end the encoded path
    // early in the system calls.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/')
        && !name.contains(u'\\') && !name.contains(QChar(0));
}

bool makeFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // EEXIST also comes back for a file or a link of that name, so the caller must still check
    // what lies there.
    return mkdir(native.constData(), kFolderMode) == 0 || errno == EEXIST;
}

// Closes its descriptor at the end of the scope. Copying is ruled out because two owners would
// close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool copyAll(int from, int to)
{
    char buffer[64 * 1024];
    while (true) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take fewer bytes than asked: of 65536 it may take 40000, and the next round
        // sends the other 25536. An interrupted call counts as 0 bytes and is repeated.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR)
                return false;
            done += put > 0 ? put : 0;
        }
    }
}

} // namespace

QString CommonDataFolder()
{
    const QString setting = qEnvironmentVariable("ZINTRO_COMMON_APPDATA");
    if (!setting.isEmpty())
        return QDir::cleanPath(setting);
    const QString registryRoot = qEnvironmentVariable("ZINTRO_REGISTRY_ROOT");
    if (!registryRoot.isEmpty())
        return QDir::cleanPath(registryRoot + QStringLiteral("/CommonAppData"));
    if (geteuid() == 0)
        return QStringLiteral("/var/lib");
    // Another user cannot write the machine's folder: the unpack still works, and an install
    // is refused with the administrator message rather than a failed start-up.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool IsSafeFolder(const QString& path)
{
    struct stat info{};
    const QByteArray native = QFile::encodeName(path);
    // Mode 0755 has no write bit for group or others and passes; 0775 has the group's and is
    // refused.
    return lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && (info.st_uid == geteuid() || info.st_uid == 0) && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::optional<QString> PrepareWorkFolder(const QString& manufacturer)
{
    if (!isPlainName(manufacturer))
        return std::nullopt;
    const QString root = CommonDataFolder();
    if (!QDir().mkpath(root) || !IsSafeFolder(root))
        return std::nullopt;
    QString folder = root;
    for (const QString& part : {manufacturer, QStringLiteral("Installations")}) {
        folder += u'/' + part;
        if (!makeFolder(folder) || !IsSafeFolder(folder))
            return std::nullopt;
    }
    return folder + u'/';
}

bool CopyFileSafely(const QString& source, const QString& folder, const QString& fileName, bool overwrite)
{
    if (!isPlainName(fileName))
        return false;
    const QByteArray target = QFile::encodeName(QDir(folder).filePath(fileName));
    struct stat existing{};
    if (!overwrite && lstat(target.constData(), &existing) == 0)
        return false;
    const FileDescriptor from(open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (!from.isOpen())
        return false;
    const QByteArray temporary = target + ".part-" + QByteArray::number(getpid());
    // Removes a leftover of an earlier process with the same id, on which O_EXCL below would fail.
    unlink(temporary.constData());
    bool ok = false;
    {
        const FileDescriptor to(
            open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kProgramMode));
        // The data is flushed before the file gets its final name, so that name does not stand for
        // a half-written copy.
        ok = to.isOpen() && copyAll(from.get(), to.get()) && fsync(to.get()) == 0;
    }
    // rename replaces whatever lies at the target, a planted link included, and never follows it.
    ok = ok && (overwrite ? rename(temporary.constData(), target.constData()) == 0
                          : link(temporary.constData(), target.constData()) == 0);
    // After link this drops the second name of the file, and after a failure the partial copy;
    // after a rename there is nothing left to remove.
    unlink(temporary.constData());
    return ok;
}
