// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/document/internal/FolderFiles.h"

#include "message/media/MediaFileHelpers.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

int writeAll(int fd, QByteArrayView data)
{
    const char* at = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return errno ? errno : EIO;
        at += written;
        left -= written;
    }
    return 0;
}

// Creates `path` and writes `data` into it; the errno of the failure, or 0. Nothing is left
// behind on failure.
int writeExclusive(const QByteArray& path, QByteArrayView data)
{
    // O_EXCL with O_CREAT also refuses a link of that name, even a dangling one.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, data);
    if (::close(fd) != 0 && error == 0)
        error = errno ? errno : EIO;
    if (error != 0)
        ::unlink(path.constData());
    return error;
}

} // namespace

NewFile writeNewFile(const QString& folder, const QString& base, const QString& extension,
                     QByteArrayView data)
{
    int error = EEXIST;
    // The name is taken by creating the file, which also holds against another process.
    const QString path = ClaimUniqueFileName(folder, base, extension, [&](const QString& candidate) {
        error = writeExclusive(QFile::encodeName(candidate), data);
        if (error == EEXIST)
            return NameClaim::Taken;
        return error == 0 ? NameClaim::Claimed : NameClaim::Failed;
    });
    if (path.isEmpty())
        return {{}, error != 0 ? error : EEXIST};
    return {QFileInfo(path).fileName(), 0};
}

NewFile writeNewFileNamed(const QString& folder, const QString& name, QByteArrayView data)
{
    const QFileInfo info(name);
    return writeNewFile(folder, info.completeBaseName(), info.suffix(), data);
}

bool liesInside(const QString& path, const QString& folder)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !file.isEmpty() && !root.isEmpty() && file.startsWith(root + QLatin1Char('/'));
}

bool isBareFileName(const QString& src)
{
    return !src.isEmpty() && src != QLatin1String(".") && src != QLatin1String("..") &&
           !src.contains(u'/') && !src.contains(u'\\') && !src.contains(QChar(0));
}
