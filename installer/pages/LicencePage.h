// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/pages/InstallerPage.h"

// The licence step of an install. For now it names the agreement and moves on; the licence
// text and the accept and decline choice come with the full page.
class LicencePage : public CInstallerPage {
public:
    LicencePage();

    QWidget* CreatePage(QWidget* parentWindow, int mode) override;
    void Paint(QPainter& painter) override;
};
