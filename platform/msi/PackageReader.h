// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/msi/PackageManifest.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace msi {

// Reads a package file: a zip archive whose first entry is "manifest.json" and whose "files/"
// entries hold the content of the manifest's files.
//
// Use: open(), then nextFile() and readData() to stream the content of each file in archive
// order. Entries that the manifest does not list are skipped. Not thread-safe; one reader per
// thread.
class PackageReader {
public:
    enum class OpenResult { Ok, CannotOpen, NotAPackage };

    PackageReader();
    ~PackageReader();
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    OpenResult open(const QString& path);
    const PackageManifest& manifest() const { return m_manifest; }
    // Why open() or a read failed, for the log.
    QString errorText() const { return m_error; }

    // The next file of the manifest in the archive, or null at the end or on a read error
    // (hasError() tells them apart). Valid until the next call.
    const PackageFile* nextFile();
    // Up to `size` bytes of the current file; 0 at its end, -1 on error.
    std::int64_t readData(char* buffer, std::int64_t size);
    bool hasError() const { return !m_error.isEmpty(); }

private:
    bool openArchive(const QString& path);

    struct Archive;
    std::unique_ptr<Archive> m_archive;
    PackageManifest m_manifest;
    QString m_path;
    QString m_error;
};

} // namespace msi
