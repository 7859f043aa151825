// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

QByteArray ReadFileBytes(const QString& path);
void WriteFileBytes(const QString& path, const QByteArray& bytes);

// Checks `path` against the SMIL 2.0 DTD with xmllint. The only errors accepted are about
// "clip-begin" and "clip-end", older attribute names that phones read and the DTD lacks.
// Does nothing when xmllint is not installed.
void ExpectValidAgainstSmilDtd(const QString& path);

} // namespace testsupport
