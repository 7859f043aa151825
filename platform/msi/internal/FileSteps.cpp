// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/internal/FileSteps.h"

#include "platform/msi/PackageReader.h"
#include "platform/msi/internal/Sha256.h"
#include "platform/msi/internal/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace msi::internal {

namespace {

// The same bound as the installer's own custom-action programs.
constexpr int kCommandTimeoutMs = 15 * 60 * 1000;
// Files pass through a buffer of this size, so memory use does not grow with the file.
constexpr qint64 kChunkBytes = 64 * 1024;

} // namespace

// Counts, hashes and writes the data in a single pass, because the reader streams it once. The
// verdict comes at the end, so finish() is reached only when both size and digest match.
StageResult stageFile(PackageReader& reader, const PackageFile& entry, StagedFile& staged, QString* reason)
{
    if (!staged.create()) {
        *reason = staged.errorText();
        return StageResult::WriteFailed;
    }
    Sha256 hash;
    QByteArray buffer(kChunkBytes, Qt::Uninitialized);
    qint64 total = 0;
    while (true) {
        const std::int64_t read = reader.readData(buffer.data(), buffer.size());
        if (read < 0) {
            *reason = reader.errorText();
            return StageResult::Corrupt;
        }
        if (read == 0)
            break;
        total += read;
        // A file longer than its manifest entry is corrupt; stop before filling the disk.
        if (total > entry.size) {
            *reason = QStringLiteral("longer than its manifest entry");
            return StageResult::Corrupt;
        }
        hash.addData(QByteArrayView(buffer.constData(), qsizetype(read)));
        if (!staged.write(buffer.constData(), read)) {
            *reason = staged.errorText();
            return StageResult::WriteFailed;
        }
    }
    // The loop stops a file that is too long; one that is too short shows up here. The digest
    // comparison is case-sensitive.
    if (total != entry.size || hash.hexResult() != entry.sha256) {
        *reason = QStringLiteral("content does not match the manifest");
        return StageResult::Corrupt;
    }
    if (!staged.finish(entry.executable)) {
        *reason = staged.errorText();
        return StageResult::WriteFailed;
    }
    return StageResult::Ok;
}

bool copyToStaged(const QString& source, StagedFile& staged)
{
    QFile in(source);
    // The source is opened first, so a missing or unreadable one does not lead to a staged file
    // being created.
    if (!in.open(QIODevice::ReadOnly) || !staged.create())
        return false;
    QByteArray buffer(kChunkBytes, Qt::Uninitialized);
    while (true) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        if (read < 0)
            return false;
        if (read == 0)
            return staged.finish(false);
        if (!staged.write(buffer.constData(), read))
            return false;
    }
}

QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Sha256 hash;
    QByteArray buffer(kChunkBytes, Qt::Uninitialized);
    // Zero is the end of the file and a negative count an error. An empty file still gets a real
    // digest, so an empty result means a failure, and runRepair() then sees a mismatch and
    // replaces the file.
    for (qint64 read; (read = file.read(buffer.data(), buffer.size())) != 0;) {
        if (read < 0)
            return {};
        hash.addData(QByteArrayView(buffer.constData(), qsizetype(read)));
    }
    return hash.hexResult();
}

int runCommand(const QString& installFolder, const PackageCommand& command, QString* reason)
{
    const QString folder = QFileInfo(installFolder).canonicalFilePath();
    // Canonical paths have links and ".." resolved and are empty when nothing is there. The slash
    // in the comparison below matters: with the folder /opt/app, the program /opt/app2/run is
    // refused.
    const QString program = QFileInfo(QDir(installFolder).filePath(command.program)).canonicalFilePath();
    // A link inside the install folder must not lead the command elsewhere.
    if (folder.isEmpty() || program.isEmpty() || !program.startsWith(folder + u'/')) {
        *reason = QStringLiteral("not found in the install folder");
        return -1;
    }
    QProcess process;
    process.setWorkingDirectory(folder);
    // The program's output goes straight to the engine's own, so no pipe has to be drained while
    // waiting.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, command.arguments);
    if (!process.waitForStarted()) {
        *reason = process.errorString();
        return -1;
    }
    if (!process.waitForFinished(kCommandTimeoutMs)) {
        // The second wait collects the killed process before QProcess is destroyed.
        process.kill();
        process.waitForFinished();
        *reason = QStringLiteral("did not finish in time");
        return -1;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        *reason = QStringLiteral("crashed");
        return -1;
    }
    // A non-zero code is not judged here; runCommands() treats it as a failure.
    return process.exitCode();
}

} // namespace msi::internal
