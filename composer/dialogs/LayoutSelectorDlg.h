// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/dialogs/SkinnedDialog.h"

class QListWidget;

// Chooses one of the four page layouts and whether it is the default for new messages. The
// check box and the selected layout are stored in the profile however the dialog ends.
class CLayoutSelectorDlg : public SkinnedDialog {
public:
    static constexpr int kLayoutCount = 4;

    CLayoutSelectorDlg(const DialogContext& context, QWidget* parent);

    // The chosen layout index (0 to 3).
    int GetLayout() const { return m_layout; }

    QListWidget* list() const;

    void done(int result) override;

private:
    int m_layout = 0;
    bool m_stored = false;
};
