// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/controller/ProgramLauncher.h"

#include <QFile>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace {

// Starts `program` with `arguments` (argv[0] the program itself); 0 when it did not start.
pid_t spawn(const QByteArray& program, const QList<QByteArray>& arguments)
{
    std::vector<char*> argv;
    QByteArray first = program;
    argv.push_back(first.data());
    QList<QByteArray> copies = arguments;
    for (QByteArray& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv.data(), environ) != 0)
        return 0;
    return pid;
}

// Waits for a child up to `timeout` without polling: a pidfd becomes readable when it ends.
bool waitFor(pid_t pid, std::chrono::milliseconds timeout)
{
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0)
        return waitpid(pid, nullptr, 0) == pid;
    pollfd entry{pidfd, POLLIN, 0};
    int ready = 0;
    do {
        ready = poll(&entry, 1, static_cast<int>(timeout.count()));
    } while (ready < 0 && errno == EINTR);
    close(pidfd);
    return ready > 0;
}

} // namespace

bool ProcessLauncher::RunAndWait(const QString& program, std::chrono::milliseconds timeout)
{
    const QByteArray path = QFile::encodeName(program);
    struct stat info{};
    if (lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // The payload keeps no file modes: a program extracted from it is made runnable here.
    if (chmod(path.constData(), (info.st_mode & 07777) | S_IXUSR | S_IXGRP | S_IXOTH) != 0)
        return false;
    const pid_t pid = spawn(path, {});
    if (pid == 0)
        return false;
    {
        const std::lock_guard lock(m_lock);
        m_running = pid;
    }
    if (!waitFor(pid, timeout)) {
        // Not waited for any longer; it must not be left behind as a zombie or run on.
        kill(pid, SIGKILL);
    }
    {
        const std::lock_guard lock(m_lock);
        m_running = 0;
        waitpid(pid, nullptr, 0);
    }
    return true;
}

void ProcessLauncher::KillRunning()
{
    // Under the lock the child is not reaped yet, so its pid cannot belong to another process.
    const std::lock_guard lock(m_lock);
    if (m_running > 0)
        kill(m_running, SIGKILL);
}

bool ProcessLauncher::Launch(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool RebootMachine()
{
    return QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("reboot")});
}
