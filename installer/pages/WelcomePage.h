// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/pages/InstallerPage.h"

#include <memory>

class CWebUpdateWnd;

// The first page of an install: what the installer will do, in two steps. When the
// configuration's web update is on, its lower part holds the web update panel, which holds
// Next back (UM_DISABLE_NEXT, UM_ENABLE_NEXT) while it checks or downloads.
class WelcomePage : public CInstallerPage {
public:
    static constexpr int kPanelBottomMargin = 57;

    WelcomePage();
    ~WelcomePage() override;

    // The panel; null when the web update is off.
    CWebUpdateWnd* GetWebUpdatePanel() const { return m_webUpdate.get(); }

    bool WindowProc(QEvent* event) override;
    QWidget* CreatePage(QWidget* parentWindow, int mode) override;
    void Paint(QPainter& painter) override;
    void OnCommand(quintptr wParam, qintptr lParam) override;

private:
    // Draws a step: its icon at (38, top) and beside it a title and a text; the text's bottom.
    int paintStep(QPainter& painter, std::uint32_t iconId, int top, std::uint32_t title, std::uint32_t body);

    std::unique_ptr<CWebUpdateWnd> m_webUpdate;
};
