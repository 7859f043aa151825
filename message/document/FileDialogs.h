// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// What a save dialog is opened with. The filter is in the "Description|*.ext|...|" form.
struct SaveFileRequest {
    QString proposedName;
    QString defaultExtension;
    QString filter;
};

// The file and folder dialogs (the suite's file dialog, which can show phone folders), owned by
// the main window. UI thread only.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // A save dialog that asks before overwriting; the chosen path, nothing on Cancel.
    virtual std::optional<QString> askSavePath(const SaveFileRequest& request) = 0;
    // A folder dialog with `title`; the chosen folder, nothing on Cancel.
    virtual std::optional<QString> askFolder(const QString& title) = 0;

protected:
    FileDialogs() = default;
    FileDialogs(const FileDialogs&) = default;
    FileDialogs& operator=(const FileDialogs&) = default;
};
