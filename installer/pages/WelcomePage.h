// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/pages/InstallerPage.h"

#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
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
    // The rectangle the two steps' titles and texts took in the last paint (page coordinates
    // of the left-to-right layout); it ends above the panel when the texts fit at all.
    const QRect& GetStepTextRect() const { return m_stepTextRect; }

    bool WindowProc(QEvent* event) override;
    QWidget* CreatePage(QWidget* parentWindow, int mode) override;
    void Paint(QPainter& painter) override;
    void OnCommand(quintptr wParam, qintptr lParam) override;

private:
    struct Step {
        std::uint32_t iconId;
        QPoint icon;
        std::uint32_t titleId;
        QRect title;
        QString body;
        QRect bodyRect;
    };

    // The two steps laid out from `top` down, their gaps narrowed where the panel would
    // otherwise cover the last lines.
    std::array<Step, 2> layoutSteps(int top) const;
    void paintStep(QPainter& painter, const Step& step);

    std::unique_ptr<CWebUpdateWnd> m_webUpdate;
    QRect m_stepTextRect;
};
