// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace msi::internal {

// The file and record changes of one operation, each with its undo, so that a failed or
// cancelled operation leaves the machine as it found it. Replaced and removed files are moved
// into a backup folder and moved back on rollback; commit deletes them.
class Transaction {
public:
    // `backupFolder` must not exist yet; it is created on first use and removed by commit or
    // rollback. Destruction without commit rolls back.
    explicit Transaction(QString backupFolder);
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
    // Any other change (a record written or removed).
    void addUndo(std::function<void()> undo);

    int undoCount() const { return int(m_undo.size()); }
    // Undoes every change, newest first, calling `afterStep` after each.
    void rollback(const std::function<void()>& afterStep);
    void commit();

private:
    QString nextBackupPath();
    void removeBackupFolder();

    QString m_backupFolder;
    int m_backupCount = 0;
    std::vector<std::function<void()>> m_undo;
};

} // namespace msi::internal
