// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/pages/InstallerPage.h"

// Page 0 of both lists, reached only through Cancel: the operation was interrupted. Next is
// "Start again" (offered after an interrupted install only); Cancel and Close leave.
class CInterruptionPage : public CInstallerPage {
public:
    CInterruptionPage();

    QWidget* CreatePage(QWidget* parentWindow, int mode) override;
    void Show(int x, int y) override;
    // A silent run that was interrupted ends: starting again on its own would repeat the
    // failure without end.
    void PostNext() override;
    bool OnSysKeyUp(int key) override;
    void Paint(QPainter& painter) override;
    void OnCommand(quintptr wParam, qintptr lParam) override;
};
