// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/internal/EngineLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace msi::internal {

EngineLock::EngineLock(const QString& dataFolder)
{
    // The folder itself is locked, so the lock leaves no file behind.
    if (!QDir().mkpath(dataFolder))
        return;
    m_descriptor = ::open(QFile::encodeName(dataFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_descriptor < 0)
        return;
    if (::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0)
        m_state = State::Held;
    else if (errno == EWOULDBLOCK)
        m_state = State::Busy;
}

EngineLock::~EngineLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

} // namespace msi::internal
