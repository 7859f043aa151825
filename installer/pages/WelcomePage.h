// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/pages/InstallerPage.h"
#include "installer/windows/WindowMessage.h"

// Posted to the welcome page by the web update panel while it checks for a newer installer
// and when it is done.
inline constexpr int UM_DISABLE_NEXT = wm::User + 507;
inline constexpr int UM_ENABLE_NEXT = wm::User + 508;

// The first page of an install: what the installer will do, in two steps. Its lower part is
// the web update panel's place; the panel holds Next back while it checks.
class WelcomePage : public CInstallerPage {
public:
    WelcomePage();

    bool WindowProc(QEvent* event) override;
    QWidget* CreatePage(QWidget* parentWindow, int mode) override;
    void Paint(QPainter& painter) override;
    void OnCommand(quintptr wParam, qintptr lParam) override;

private:
    // Draws a step: its icon at (38, top) and beside it a title and a text; the text's bottom.
    int paintStep(QPainter& painter, std::uint32_t iconId, int top, std::uint32_t title, std::uint32_t body);
};
