// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/pages/InstallerPage.h"

// The last page: the operation is done. After an install it names the next step; Next passes
// the last page, after which the controller offers the restart or starts the autostart
// programs, and Close (Cancel) leaves without either. After a repair or an uninstall Close is
// OK and passes the last page.
class InstallCompletePage : public CInstallerPage {
public:
    InstallCompletePage();

    QWidget* CreatePage(QWidget* parentWindow, int mode) override;
    void Paint(QPainter& painter) override;
    void OnCommand(quintptr wParam, qintptr lParam) override;

private:
    void paintInstalled(QPainter& painter);
    void paintDone(QPainter& painter, std::uint32_t heading, std::uint32_t body);
};
