// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/payload/PayloadResult.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace payload {

// A file being written below the target folder. The bytes go to a temporary file beside the
// target, which replaces the target only on commit(); a write that fails half-way, or an object
// destroyed without commit(), removes the temporary file and leaves the target as it was.
class TargetFile {
public:
    explicit TargetFile(const QString& path);
    ~TargetFile();

    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    // Ok, PathNotFound when the folder is missing, Failed otherwise.
    PayloadResult create();
    // Writes `size` bytes at `offset` of the file: Ok or WriteFailed.
    PayloadResult write(const void* data, std::size_t size, std::int64_t offset);
    // Adds execute permission where read permission is granted (umask respected).
    void makeExecutable();
    // Moves the finished file into place: Ok or WriteFailed.
    PayloadResult commit();

private:
    void discard();

    QByteArray m_path;
    QByteArray m_temporaryPath;
    int m_descriptor = -1;
};

} // namespace payload
