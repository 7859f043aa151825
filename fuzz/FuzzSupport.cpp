// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

// Shared helpers for the fuzz targets: converting input, keeping scratch files in one temporary
// folder, and stopping the process when an invariant fails.
QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString scratchPath(const QString& name)
{
    // Created on the first call and shared by later ones, so a repeated name means the same file.
    static QTemporaryDir folder;
    require(folder.isValid(), "no scratch folder");
    return folder.filePath(name);
}

QString writeScratchFile(const QString& name, const QByteArray& bytes)
{
    const QString path = scratchPath(name);
    QFile file(path);
    // Truncating removes what a longer earlier input left behind.
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
            "cannot write the scratch file");
    return path;
}

void require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz target invariant broken: %s\n", what);
    // The fuzzer sees the abort as a crash and reports the input that led to it.
    std::abort();
}

} // namespace fuzzsupport
