// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/pages/InstallerPage.h"

// The first page of an install. For now it greets and moves on; the web update panel and the
// steps of the introduction come with the full page.
class WelcomePage : public CInstallerPage {
public:
    WelcomePage();

    QWidget* CreatePage(QWidget* parentWindow, int mode) override;
    void Paint(QPainter& painter) override;
};
