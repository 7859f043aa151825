// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/pages/InstallerPage.h"
#include "installer/pages/ProgressObserver.h"

#include <QRect>

#include <memory>

class CProgressbar;
class CTeaserControl;

// The page shown while packages are installed, repaired or removed: a bar for the current
// package and one for the whole operation, each with its whole percentage, the current
// package's name, the configured teasers along the bottom while installing, and Cancel until
// the current package is 90 % done. UI thread only.
class CProgressPage : public CInstallerPage, public CProgressObserver {
public:
    static constexpr int kTotalBarId = 0x6A;
    static constexpr int kCurrentBarId = 0x6B;
    // Per mille of a package from which it can no longer be cancelled.
    static constexpr unsigned kCancelLockPerMille = 900;
    static constexpr unsigned kPerMille = 1000;

    CProgressPage();
    ~CProgressPage() override;

    QWidget* CreatePage(QWidget* parentWindow, int mode) override;
    void ApplyLayout() override;
    // A silent progress page stays until the controller moves on.
    void PostNext() override {}
    void Paint(QPainter& painter) override;
    void OnCommand(quintptr wParam, qintptr lParam) override;

    void OnSetRange(unsigned range) override;
    void OnStep(unsigned position) override;
    void OnFinish() override;
    void OnPackage(int index, int count, const QString& name) override;
    void OnPackageCount(int count) override;
    void OnReset() override;

    const CProgressbar* GetTotalBar() const { return m_totalBar.get(); }
    const CProgressbar* GetCurrentBar() const { return m_currentBar.get(); }
    int GetTotalPercent() const { return m_totalPercent; }
    int GetCurrentPercent() const { return m_currentPercent; }
    bool IsCancelLocked() const { return m_cancelLocked; }
    // Null when the configuration has no teasers.
    const CTeaserControl* GetTeaser() const { return m_teaser.get(); }

private:
    void layOut();
    void refreshPercentages();
    void refresh(CProgressbar& bar, int& shown, const QRect& textRect);
    QString currentPackageText() const;
    void placeTeaser();
    void advanceTeaserByProgress();

    std::unique_ptr<CProgressbar> m_currentBar;
    std::unique_ptr<CProgressbar> m_totalBar;
    std::unique_ptr<CTeaserControl> m_teaser;
    int m_totalPercent = 0;
    int m_currentPercent = 0;
    QRect m_currentTextRect;
    QRect m_totalTextRect;
    QRect m_currentPercentRect;
    QRect m_totalPercentRect;
    bool m_cancelLocked = false;
    int m_packageIndex = 0;
    int m_packageCount = 0;
    QString m_packageName;
};
