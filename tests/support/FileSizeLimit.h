// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace testsupport {

// While it lives, the process may write no file beyond `bytes`: a longer write fails with EFBIG
// (SIGXFSZ is ignored meanwhile instead of ending the process), as on a full disk. Check
// isActive() before relying on it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &m_previous) != 0)
            return;
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{static_cast<rlim_t>(bytes), m_previous.rlim_max};
        m_active = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }

    ~FileSizeLimit()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_previous);
        if (m_previousHandler != SIG_ERR)
            std::signal(SIGXFSZ, m_previousHandler);
    }

    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool isActive() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_ERR;
    bool m_active = false;
};

} // namespace testsupport
