// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The composer's per-run working folder: "Zintro" in the user's own temporary folder, or
// "Zintro0", "Zintro1", ... when that name is taken (by another running composer). It is made
// with mode 0700 under a temporary name, locked, and only then given its name, so no one else
// can own it first and no clean-up by another composer can take it before it is locked; the
// lock file is held for as long as it is in use.
class TempFolder {
public:
    explicit TempFolder(QString root);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path with a trailing slash, created on the first call; empty when it cannot
    // be created and locked (then nothing may be written "into" it).
    QString path();
    bool exists() const { return !m_path.isEmpty(); }

    // A file name (without folder) not yet used in the folder: prefix.ext, else prefix0.ext,
    // prefix1.ext, ... It is not reserved. Empty without a folder.
    QString uniqueFileName(const QString& prefix, const QString& extension);

    // Deletes the files of the folder; sub-folders stay.
    void clean();
    // Cleans and removes the folder and forgets it; false when it could not be removed.
    bool remove();

    // Removes every leftover "Zintro" or "Zintro<digits>" folder under `root` that no running
    // composer holds; folders that cannot be removed are skipped.
    static void removeLeftovers(const QString& root);

    static constexpr const char* kLockFileName = ".lock";

private:
    QString m_root;
    QString m_path;
    int m_lockFd = -1;
};
