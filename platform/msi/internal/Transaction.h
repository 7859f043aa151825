// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/msi/internal/Journal.h"

#include <QString>

#include <functional>
#include <vector>

namespace msi::internal {

// The file and record changes of one operation, each with its undo, so that a failed or
// cancelled operation leaves the machine as it found it. Replaced and removed files are moved
// into a backup folder and moved back on rollback; commit deletes them. Every change is written
// to a journal in the backup folder before it is made, so that recover() can undo the changes
// of an engine that stopped half-way.
class Transaction {
public:
    // `backupFolder` must not exist yet; it is created on first use and removed by commit or
    // rollback. Destruction without commit rolls back.
    Transaction(QString backupFolder, ProductDatabase& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Creates the folder and its missing parents, each noted for undo.
    bool createFolders(const QString& folder);
    // Moves `stagedFile` to `target`, keeping a target that exists for undo. A folder at
    // `target` is refused.
    bool placeFile(const QString& stagedFile, const QString& target);
    // Moves the file away for undo; a missing file counts as removed, a folder is refused.
    bool removeFile(const QString& path);
    // Removes `folder` and then its parents up to and including `top` while they are empty.
    void removeEmptyFolders(const QString& folder, const QString& top);
    // Writes a product's record; undo removes it.
    bool writeRecord(const InstalledProduct& product);
    // Removes a product's record; undo writes it back.
    bool removeRecord(const InstalledProduct& product);

    int undoCount() const { return int(m_steps.size()); }
    // Undoes every change, newest first, calling `afterStep` after each.
    void rollback(const std::function<void()>& afterStep);
    // Keeps the changes; false (and nothing kept yet) when that cannot be recorded.
    bool commit();

    // Finishes the operations that engines left in `rollbackRoot` (one backup folder each):
    // undoes those that did not commit, and deletes their backups. The caller must hold the
    // engine's lock, so that no operation is running. Returns how many were undone.
    static int recover(const QString& rollbackRoot, ProductDatabase& database);

private:
    // Writes the step to the journal; the change may be made only when this succeeds.
    bool note(JournalStep step);
    QString nextBackupPath();
    void removeBackupFolder();

    QString m_backupFolder;
    ProductDatabase& m_database;
    Journal m_journal;
    int m_backupCount = 0;
    std::vector<JournalStep> m_steps;
};

} // namespace msi::internal
