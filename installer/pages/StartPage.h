// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/pages/InstallerPage.h"

// The last page before an install: names the target folder and starts the install on Next.
// For now the folder is the controller's default; the folder field, Browse and the checks of
// the folder come with the full page.
class CStartPage : public CInstallerPage {
public:
    CStartPage();

    QWidget* CreatePage(QWidget* parentWindow, int mode) override;
    void Paint(QPainter& painter) override;
    void OnCommand(quintptr wParam, qintptr lParam) override;

    const QString& GetFolder() const { return m_folder; }

private:
    QString m_folder;
};
