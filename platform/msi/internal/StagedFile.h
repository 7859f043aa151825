// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace msi::internal {

// The new content of a file, written beside its target under a fresh hidden name and moved
// into place by the transaction. The name is created exclusively and never through a link, so
// nothing planted beside the target is written to; the staged file is removed on destruction
// unless release() was called.
class StagedFile {
public:
    explicit StagedFile(const QString& target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Creates the staged file; false with errorText() when it cannot.
    bool create();
    bool write(const char* data, std::int64_t size);
    // Sets the file's mode on the open file (0755 when executable, else 0644) and flushes its
    // content to the disk, so that the rename that follows never leaves an empty file behind a
    // power loss.
    bool finish(bool executable);
    // The file is now the transaction's to move.
    void release() { m_path.clear(); }

    QString path() const { return m_path; }
    QString errorText() const { return m_error; }

private:
    bool fail();

    QString m_target;
    QString m_path;
    QString m_error;
    int m_descriptor = -1;
    std::int64_t m_written = 0;
    std::int64_t m_writebackStart = 0;  // where the data not yet handed to the disk begins
};

} // namespace msi::internal
