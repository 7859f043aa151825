// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace msi::internal {

// Ties libarchive's reader, writer and entry handles to unique_ptr, so that leaving a scope early
// still frees them. A unique_ptr does not call its deleter for null, so a failed allocation needs
// no extra check.
struct ArchiveReadCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct ArchiveWriteCloser {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct ArchiveEntryFreer {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

using ReadArchivePtr = std::unique_ptr<archive, ArchiveReadCloser>;
using WriteArchivePtr = std::unique_ptr<archive, ArchiveWriteCloser>;
using ArchiveEntryPtr = std::unique_ptr<archive_entry, ArchiveEntryFreer>;

} // namespace msi::internal
