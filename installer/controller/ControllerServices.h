// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/controller/ProgramLauncher.h"
#include "platform/msi/PackageEngine.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What the controller uses of the world around it. main() takes the defaults; tests replace
// what they must watch or must not touch (the reboot, the engine's machine records).
struct ControllerServices {
    // The installer file whose payload is installed and copied for maintenance; empty: the
    // running program.
    QString programFile;
    // The command line without the program path, one option per argument.
    QStringList arguments;
    // Null: the engine over the machine's records.
    std::unique_ptr<msi::PackageEngine> packageEngine;
    // Null: processes of their own (ProcessLauncher).
    std::unique_ptr<ProgramLauncher> launcher;
    // Null: RebootMachine().
    std::function<bool()> reboot;
    // Shows an alert and returns the pressed button id. Null: the skinned alert dialog over the
    // controller window.
    std::function<int(const QString& text, const QString& title, int type)> alert;
    // Null: CMsiEngine::IsUserAdmin (root).
    std::function<bool()> isAdmin;
    // The built-in start-up failure message. Null: a message box with a display, else stderr.
    std::function<void(const QString& text, const QString& caption)> startupFailure;
    // Called once when the controller has closed, with the exit code: 0, or 1 after a start-up
    // failure, a failed unpack or an interrupted operation.
    std::function<void(int exitCode)> closed;
};
