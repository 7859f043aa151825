// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/suite/KFileDialog.h"

#include <QString>

class AppProfile;
class CModuleHelper;
class CPreviewControl;
class QCheckBox;
class ResourceChain;

// The suite's open dialog with a preview beside the file list: a check box that switches the
// preview on and the pane that shows the file under the cursor. It starts in the folder of the
// last file chosen and remembers the check box. UI thread only.
class CPreviewFileDlg : public CKFileDialog {
public:
    // `resources` gives the texts and the pane's pictures and must outlive the dialog. `profile`
    // null: nothing is read or stored.
    CPreviewFileDlg(const ResourceChain& resources, const AppProfile* profile, const QString& defaultExtension,
                    const QString& fileName, unsigned flags, const QString& filter, QWidget* parent);

    int DoModal() override;
    // A client the pane may open files with; borrowed, tried in the order added.
    void AddModule(CModuleHelper* client);

    // The file the pane shows; empty for none.
    const QString& shownFile() const { return m_shownFile; }
    QCheckBox* previewCheck() const { return m_check; }
    CPreviewControl* previewPane() const { return m_pane; }

protected:
    void OnInitDone() override;
    void OnFileNameChange(const QString& path) override;

private:
    void updatePreview(const QString& path);

    const AppProfile* m_profile;
    bool m_startsInFolder;
    QCheckBox* m_check = nullptr; // owned by the dialog
    CPreviewControl* m_pane = nullptr; // owned by the dialog
    QString m_shownFile;
    QString m_selected;
    bool m_showPreview = false;
};
