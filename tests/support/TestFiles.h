// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// The whole file, or nothing when it cannot be read.
QByteArray readFile(const QString& path);

// Writes `bytes` as the whole file, creating its folder; true when every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes);

// Copies the files below `from` to the same places below `to`, over files already there.
bool copyTree(const QString& from, const QString& to);

} // namespace testsupport
