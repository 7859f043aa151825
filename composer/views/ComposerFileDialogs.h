// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/document/FileDialogs.h"

class QWidget;

// The document's file and folder dialogs: the suite's file dialog, owned by the main window.
// UI thread only.
class ComposerFileDialogs : public FileDialogs {
public:
    // `owner` must outlive this object.
    explicit ComposerFileDialogs(QWidget* owner) : m_owner(owner) {}

    std::optional<QString> askSavePath(const SaveFileRequest& request) override;
    std::optional<QString> askFolder(const QString& title) override;

private:
    QWidget* m_owner;
};
