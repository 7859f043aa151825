// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/internal/StagedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace msi::internal {

namespace {

// Writes a file's new content under a temporary name in the target's own folder. Calls go
// create(), write() as often as needed, then finish(), and release() once something else owns the
// file. Failures return false and leave the system's error text behind.
constexpr int kNameAttempts = 16;
// Written data is handed to the disk in pieces of this size while the rest is still being
// unpacked, so the flush in finish() waits only for the last piece.
constexpr std::int64_t kWritebackBytes = 4 * 1024 * 1024;

// For "/opt/app/tool" this gives "/opt/app/.tool.", a random base-36 number and the suffix.
QString stagedNameFor(const QString& target)
{
    const QFileInfo info(target);
    return info.path() + QStringLiteral("/.") + info.fileName() + u'.'
        + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".zintro-part");
}

} // namespace

StagedFile::StagedFile(const QString& target)
    : m_target(target)
{
}

StagedFile::~StagedFile()
{
    // finish() resets the descriptor and release() clears the path, so each clean-up runs only if
    // still due.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
}

bool StagedFile::fail()
{
    m_error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool StagedFile::create()
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString candidate = stagedNameFor(m_target);
        m_descriptor = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_descriptor >= 0) {
            m_path = candidate;
            return true;
        }
        // Only a name already taken is worth another random try; other errors would repeat.
        if (errno != EEXIST)
            break;
    }
    return fail();
}

bool StagedFile::write(const char* data, std::int64_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(m_descriptor, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes sets no errno, so one is supplied for fail() to report.
        if (written == 0)
            errno = EIO;
        if (written <= 0)
            return fail();
        data += written;
        size -= written;
        m_written += written;
    }
    // With 1.5 MiB writes, the third reaches 4.5 MiB and starts writeback of all of it; counting
    // then restarts from there.
    if (m_written - m_writebackStart >= kWritebackBytes) {
        // Only starts the writeback; a failure here shows again in finish()'s fsync.
        ::sync_file_range(m_descriptor, m_writebackStart, m_written - m_writebackStart, SYNC_FILE_RANGE_WRITE);
        m_writebackStart = m_written;
    }
    return true;
}

bool StagedFile::finish(bool executable)
{
    if (::fchmod(m_descriptor, executable ? 0755 : 0644) != 0 || ::fsync(m_descriptor) != 0)
        return fail();
    // Cleared before closing, so that the destructor can't close the same number again after a
    // failed close.
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    return ::close(descriptor) == 0 || fail();
}

} // namespace msi::internal
