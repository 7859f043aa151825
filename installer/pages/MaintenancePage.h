// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/pages/InstallerPage.h"

#include <memory>

class CSkinButton;

// The first page when the product is installed: Repair (112) or Uninstall (111). A silent page
// chooses by the mode: repair when it has bit 8, uninstall when it has bit 4.
class MaintenancePage : public CInstallerPage {
public:
    static constexpr int kUninstallButton = 111;
    static constexpr int kRepairButton = 112;

    MaintenancePage();
    ~MaintenancePage() override;

    QWidget* CreatePage(QWidget* parentWindow, int mode) override;
    void PostNext() override;
    void Paint(QPainter& painter) override;
    void OnDrawItem(const DrawItem& drawItem) override;
    void OnCommand(quintptr wParam, qintptr lParam) override;

private:
    std::unique_ptr<CSkinButton> m_repair;
    std::unique_ptr<CSkinButton> m_uninstall;
};
