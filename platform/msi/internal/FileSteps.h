// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/msi/PackageManifest.h"

#include <QByteArray>
#include <QString>

namespace msi {
class PackageReader;
}

namespace msi::internal {

enum class StageResult { Ok, WriteFailed, Corrupt };

// Writes the current file of `reader` to `stagedPath`, checking its size and digest against the
// manifest entry; the staged file is removed on failure. `reason` says why it failed.
StageResult stageFile(PackageReader& reader, const PackageFile& entry, const QString& stagedPath, QString* reason);

// Lower-case hex SHA-256 of a file's content; empty when it cannot be read.
QByteArray fileDigest(const QString& path);

// Runs a package command from the install folder and returns its exit code; -1 with `reason`
// when the program is outside the folder, does not start, crashes or runs too long.
int runCommand(const QString& installFolder, const PackageCommand& command, QString* reason);

} // namespace msi::internal
