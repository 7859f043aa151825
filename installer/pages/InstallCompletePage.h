// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/pages/InstallerPage.h"

// The last page: the operation is done. Next passes the last page, after which the controller
// offers the restart or starts the autostart programs; Cancel (Close) after an install leaves
// without either.
class InstallCompletePage : public CInstallerPage {
public:
    InstallCompletePage();

    QWidget* CreatePage(QWidget* parentWindow, int mode) override;
    void Paint(QPainter& painter) override;
    void OnCommand(quintptr wParam, qintptr lParam) override;
};
