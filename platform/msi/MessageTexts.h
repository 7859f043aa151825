// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace msi {

// English text for an engine result, as the system's message table gives it; empty for a code
// the table lacks.
QString resultText(std::uint32_t result);

// Numbers of the errors and warnings the engine sends to the UI handler.
enum EngineMessage : int {
    MessageWriteFailed = 1310,      // [2] file, [3] reason
    MessagePackageCorrupt = 1335,   // [2] file
    MessageNewerInstalled = 1638,   // [2] product name, [3] installed version
    MessageCommandFailed = 1722,    // [2] program, [3] exit code or reason
    MessageFolderFailed = 1303,     // [2] folder
};

// The English text of an engine message with its fields filled in, "Error <number>. ...": what
// the log records and the UI handler receives, as the Windows Installer formats its own errors.
QString messageEnglish(int number, const QStringList& fields);

} // namespace msi
