// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/dialogs/SkinnedDialog.h"

// Whether the composer opens message files. Only an administrator may change it: for anyone
// else the check box and OK are disabled and the dialog can only be closed.
class CAssociationDlg : public SkinnedDialog {
public:
    CAssociationDlg(const DialogContext& context, bool associated, bool allowed, QWidget* parent);

    // The check box's state.
    bool isAssociateChecked() const;
    bool isAllowed() const { return m_allowed; }

private:
    bool m_allowed;
};

// Whether this process may change the association: run as root, or by a member of the group
// `adminGroup` names (empty: root only).
bool IsAssociationAdministrator(const QString& adminGroup);
