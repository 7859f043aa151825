// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace msi::internal {

// What is at a path, looked at without following a link there.
enum class EntryKind { Missing, File, Folder, Link, Other };

EntryKind entryKind(const QString& path);

// True when `path` lies below `root` and every folder between them that exists is a real
// folder, not a link or a file. The root itself may be a link (an install folder on another
// disk); below it the engine never follows one, so that files cannot land, and removals cannot
// reach, outside the install folder. `path` itself is not looked at.
bool isPlainPathBelow(const QString& root, const QString& path);

} // namespace msi::internal
