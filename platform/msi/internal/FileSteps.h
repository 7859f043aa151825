// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/msi/PackageManifest.h"

#include <QByteArray>
#include <QString>

namespace msi {
class PackageReader;
}

namespace msi::internal {

class StagedFile;

enum class StageResult { Ok, WriteFailed, Corrupt };

// Creates `staged` and writes the current file of `reader` to it, checking its size and digest
// against the manifest entry. `reason` says why it failed.
StageResult stageFile(PackageReader& reader, const PackageFile& entry, StagedFile& staged, QString* reason);

// Creates `staged` and copies the file at `source` into it, mode 0644.
bool copyToStaged(const QString& source, StagedFile& staged);

// Lower-case hex SHA-256 of a file's content; empty when it cannot be read.
QByteArray fileDigest(const QString& path);

// Runs a package command from the install folder and returns its exit code; -1 with `reason`
// when the program is outside the folder, does not start, crashes or runs too long.
int runCommand(const QString& installFolder, const PackageCommand& command, QString* reason);

} // namespace msi::internal
