// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Shared by the fuzz targets: the input as Qt bytes, and files for readers that take a path.
namespace fuzzsupport {

QByteArray bytesOf(const std::uint8_t* data, std::size_t size);

// A path in a folder of this process's own, removed at exit; the same name always gives the
// same path, so every run overwrites the last.
QString scratchPath(const QString& name);

// Writes `bytes` to scratchPath(name) and answers the path; aborts when it cannot, since a
// target that silently reads nothing would fuzz nothing.
QString writeScratchFile(const QString& name, const QByteArray& bytes);

// Stops the run as a finding, with the reason on stderr, when `condition` is false.
void require(bool condition, const char* what);

} // namespace fuzzsupport
