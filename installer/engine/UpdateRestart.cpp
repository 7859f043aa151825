// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/engine/UpdateRestart.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses lstat, so a link to a folder is refused. The folder must belong to the effective user and
// have no write bit for group or others; read bits do not matter.
bool isPrivateFolder(const QString& folder)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

QStringList UpdateRestartArguments(const QStringList& ownArguments)
{
    QStringList arguments;
    bool options = false;
    for (const QString& argument : ownArguments) {
        // Once set it stays set, so values after an option are kept too: "x", "/a", "b" gives
        // "/a", "b" and then the added option.
        options = options || argument.startsWith(QLatin1Char('/'));
        if (options)
            arguments.append(argument);
    }
    arguments.append(QStringLiteral("/DISABLE=\"WEBUPDATE\""));
    return arguments;
}

trust::TrustResult PrepareVerifiedUpdate(const QString& path, const QByteArray& trustedKeyPem)
{
    // The folder is checked first, since a verification result means little if others could swap
    // the file afterwards.
    if (!isPrivateFolder(QFileInfo(path).absolutePath()))
        return trust::TrustResult::ReadFailed;
    const trust::TrustResult result = trust::VerifyFile(path, trustedKeyPem);
    if (result != trust::TrustResult::Trusted)
        return result;
    // Runs only after verification has passed, and replaces all permission bits: the file had been
    // created with 0600.
    return ::chmod(QFile::encodeName(path).constData(), S_IRWXU) == 0 ? trust::TrustResult::Trusted
                                                                      : trust::TrustResult::WriteFailed;
}

void DiscardDownloadedUpdate(const QString& path)
{
    // Below, the file must go before its folder, because rmdir removes only an empty one. Failures
    // of both are ignored.
    if (path.isEmpty())
        return;
    ::unlink(QFile::encodeName(path).constData());
    ::rmdir(QFile::encodeName(QFileInfo(path).absolutePath()).constData());
}
