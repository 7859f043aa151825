// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/ComposerFileDialogs.h"

#include "platform/suite/KFileDialog.h"

#include <QFileDialog>

// Asks the user for a save path or a folder in modal dialogs over the owner window, and turns a
// cancelled dialog into nullopt, so that callers need not test for empty paths.
std::optional<QString> ComposerFileDialogs::askSavePath(const SaveFileRequest& request)
{
    CKFileDialog dialog(false, request.defaultExtension, request.proposedName,
                        ofn::kOverwritePrompt | ofn::kHideReadOnly | ofn::kNoReadOnlyReturn, request.filter, m_owner);
    if (dialog.DoModal() != CKFileDialog::kOk)
        return std::nullopt;
    return dialog.GetPathName();
}

std::optional<QString> ComposerFileDialogs::askFolder(const QString& title)
{
    const QString folder = QFileDialog::getExistingDirectory(m_owner, title, QString(),
                                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // Qt reports a cancelled folder dialog as an empty string.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}
