// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/payload/internal/TargetFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace payload {
namespace {

// Writes a file under a random temporary name beside the target and renames it over the target at
// the end. create() must succeed before write(), makeExecutable() or commit(), which all work on
// m_descriptor. commit() and discard() leave the descriptor at -1 and the temporary path empty, so
// the destructor's discard() then has nothing left to do.
QByteArray temporaryNameFor(const QByteArray& path)
{
    return path + ".part" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

} // namespace

TargetFile::TargetFile(const QString& path) : m_path(QFile::encodeName(path)) {}

TargetFile::~TargetFile()
{
    discard();
}

PayloadResult TargetFile::create()
{
    // O_EXCL on a fresh name: an existing file or link of that name is never written through.
    int error = EEXIST;
    // Only a name clash leads to another try with a new name; any other error ends the loop at
    // once.
    for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
        m_temporaryPath = temporaryNameFor(m_path);
        m_descriptor = ::open(m_temporaryPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_descriptor >= 0)
            return PayloadResult::Ok;
        error = errno;
    }
    // No file was made, so discard() must not find a name to unlink.
    m_temporaryPath.clear();
    return error == ENOENT || error == ENOTDIR ? PayloadResult::PathNotFound : PayloadResult::Failed;
}

PayloadResult TargetFile::write(const void* data, std::size_t size, std::int64_t offset)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // pwrite() may take only part of the data: if 6 of 10 bytes are written, the next round
        // writes the other 4 at offset + 6.
        const ssize_t written = ::pwrite(m_descriptor, bytes, size, offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return PayloadResult::WriteFailed;
        bytes += written;
        size -= static_cast<std::size_t>(written);
        offset += written;
    }
    return PayloadResult::Ok;
}

void TargetFile::makeExecutable()
{
    struct stat status {};
    // Shifting the read bits right by two gives the execute bits: 0640 becomes 0750, 0644 becomes
    // 0755.
    if (::fstat(m_descriptor, &status) == 0)
        ::fchmod(m_descriptor, (status.st_mode & 07777) | ((status.st_mode & 0444) >> 2));
}

PayloadResult TargetFile::commit()
{
    // Flushed before the rename: after a power loss the target holds the old or the new
    // content, never an empty file.
    const bool synced = ::fsync(m_descriptor) == 0;
    // close() stands first so that it runs even when the flush failed. The descriptor is given up
    // either way, or discard() would close the same number again.
    const bool closed = ::close(m_descriptor) == 0 && synced;
    m_descriptor = -1;
    if (!closed || ::rename(m_temporaryPath.constData(), m_path.constData()) != 0) {
        discard();
        return PayloadResult::WriteFailed;
    }
    m_temporaryPath.clear();
    return PayloadResult::Ok;
}

void TargetFile::discard()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    if (!m_temporaryPath.isEmpty())
        ::unlink(m_temporaryPath.constData());
    m_temporaryPath.clear();
}

} // namespace payload
