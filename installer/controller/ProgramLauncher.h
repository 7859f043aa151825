// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <mutex>
#include <sys/types.h>

// Starts the programs the installer runs on its own: custom actions (waited for) and
// autostart programs (left running). Never through a shell: the arguments are a vector.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;

    // Runs a custom-action program and waits for it up to `timeout`; false when it did not
    // start. Its exit code does not count. Called on the controller's worker.
    virtual bool RunAndWait(const QString& program, std::chrono::milliseconds timeout) = 0;
    // Ends the program RunAndWait is waiting for, if any; from any thread.
    virtual void KillRunning() = 0;
    // Starts a program and leaves it running; false when it did not start.
    virtual bool Launch(const QString& program, const QStringList& arguments) = 0;
};

// Runs programs as processes of their own. A custom-action program must be a regular file, not
// a link (it lies in the installer's work folder, which only its owner can write); it is made
// executable before it starts.
class ProcessLauncher : public ProgramLauncher {
public:
    bool RunAndWait(const QString& program, std::chrono::milliseconds timeout) override;
    void KillRunning() override;
    bool Launch(const QString& program, const QStringList& arguments) override;

private:
    std::mutex m_lock; // guards m_running
    pid_t m_running = 0;
};

// The reboot of the machine; false when it could not be asked for. The default runs
// "systemctl reboot".
bool RebootMachine();
