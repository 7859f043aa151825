// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/internal/FileSteps.h"

#include "platform/msi/PackageReader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace msi::internal {

namespace {

// The same bound as the installer's own custom-action programs.
constexpr int kCommandTimeoutMs = 15 * 60 * 1000;
constexpr qint64 kChunkBytes = 64 * 1024;

} // namespace

StageResult stageFile(PackageReader& reader, const PackageFile& entry, const QString& stagedPath, QString* reason)
{
    QFile out(stagedPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *reason = out.errorString();
        return StageResult::WriteFailed;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(kChunkBytes, Qt::Uninitialized);
    qint64 total = 0;
    StageResult result = StageResult::Ok;
    while (true) {
        const std::int64_t read = reader.readData(buffer.data(), buffer.size());
        if (read < 0) {
            *reason = reader.errorText();
            result = StageResult::Corrupt;
            break;
        }
        if (read == 0)
            break;
        total += read;
        // A file longer than its manifest entry is corrupt; stop before filling the disk.
        if (total > entry.size) {
            *reason = QStringLiteral("longer than its manifest entry");
            result = StageResult::Corrupt;
            break;
        }
        hash.addData(QByteArrayView(buffer.constData(), qsizetype(read)));
        if (out.write(buffer.constData(), read) != read) {
            *reason = out.errorString();
            result = StageResult::WriteFailed;
            break;
        }
    }
    if (result == StageResult::Ok && (total != entry.size || hash.result().toHex() != entry.sha256)) {
        *reason = QStringLiteral("content does not match the manifest");
        result = StageResult::Corrupt;
    }
    if (result == StageResult::Ok && !out.flush()) {
        *reason = out.errorString();
        result = StageResult::WriteFailed;
    }
    out.close();
    if (result == StageResult::Ok) {
        const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const QFileDevice::Permissions executable =
            QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QFile::setPermissions(stagedPath, entry.executable ? readable | executable : readable);
    } else {
        QFile::remove(stagedPath);
    }
    return result;
}

QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

int runCommand(const QString& installFolder, const PackageCommand& command, QString* reason)
{
    const QString folder = QFileInfo(installFolder).canonicalFilePath();
    const QString program = QFileInfo(QDir(installFolder).filePath(command.program)).canonicalFilePath();
    // A link inside the install folder must not lead the command elsewhere.
    if (folder.isEmpty() || program.isEmpty() || !program.startsWith(folder + u'/')) {
        *reason = QStringLiteral("not found in the install folder");
        return -1;
    }
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, command.arguments);
    if (!process.waitForStarted()) {
        *reason = process.errorString();
        return -1;
    }
    if (!process.waitForFinished(kCommandTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        *reason = QStringLiteral("did not finish in time");
        return -1;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        *reason = QStringLiteral("crashed");
        return -1;
    }
    return process.exitCode();
}

} // namespace msi::internal
