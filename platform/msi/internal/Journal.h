// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/msi/ProductDatabase.h"

#include <QString>

#include <optional>
#include <vector>

namespace msi::internal {

// One change of an operation, as the journal records it before the change is made, with what
// undoing it needs.
struct JournalStep {
    enum class Kind {
        MadeFolder,     // path: the folder made
        PlacedFile,     // path: the target; staged: the file moved in; backup: where the
                        // earlier file went, empty when there was none
        MovedAway,      // path: the file removed; backup: where it went
        RemovedFolder,  // path: the empty folder removed
        WroteRecord,    // record.productCode: the record written
        RemovedRecord,  // record: the record removed, whole
        Committed,      // the operation succeeded; what is left is to delete the backups
    };
    Kind kind = Kind::Committed;
    QString path;
    QString staged;
    QString backup;
    InstalledProduct record;
};

// The journal of one operation: a file of one JSON line per step, each flushed to the disk
// before the step is made, so that an engine that stops half-way (a crash, a power loss) leaves
// enough to undo what it did.
class Journal {
public:
    // Nothing is created until the first append().
    explicit Journal(QString path);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Creates the file exclusively on first use; false when the step could not be written and
    // flushed, and the step must then not be made.
    bool append(const JournalStep& step);

    // The steps of a journal file, up to the first line that is not a whole step (the last
    // write of an engine that stopped); none for a missing file; nothing when the file exists
    // but cannot be read.
    static std::optional<std::vector<JournalStep>> read(const QString& path);

private:
    QString m_path;
    int m_descriptor = -1;
};

} // namespace msi::internal
