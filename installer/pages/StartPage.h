// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/pages/InstallerPage.h"

#include <memory>

class CEditControl;

// The last page before an install: the target folder, with Browse. Next checks the folder and,
// when it can take the install, hands it to the controller and starts the install; otherwise
// one alert says why and the page stays. The folder text survives Back and Next.
class CStartPage : public CInstallerPage {
public:
    static constexpr int kFolderField = 0x6D;
    static constexpr int kBrowseButton = 110;

    CStartPage();
    ~CStartPage() override;

    QWidget* CreatePage(QWidget* parentWindow, int mode) override;
    void Paint(QPainter& painter) override;
    void OnDrawItem(const DrawItem& drawItem) override;
    void OnCommand(quintptr wParam, qintptr lParam) override;

    // The folder last taken (the default until Next accepts one).
    const QString& GetFolder() const { return m_folder; }

private:
    bool takeFolder();
    void browse();

    std::unique_ptr<CEditControl> m_field;
    std::unique_ptr<CSkinButton> m_browse;
    QString m_folder;
};
