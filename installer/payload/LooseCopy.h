// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace payload {

// Copies `sourceFile` to `targetFolder` + `relative` ("/" or "\" separated), replacing what is
// there. The target folder is created when missing; the folders below it are made one level at a time and never followed through
// a link, and the file is written under a fresh name and renamed into place, so the target
// holds the old file or the new one, never half of one, and nothing planted there is written
// through. True when the copy is in place.
bool copyBelow(const QString& sourceFile, const QString& targetFolder, const QString& relative);

} // namespace payload
