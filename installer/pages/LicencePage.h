// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/pages/InstallerPage.h"

#include <QRect>

#include <memory>

class CRadioButton;
class CRichEditControl;

// The licence agreement of an install: the licence text of the UI language, read again on every
// show, and Accept and Decline. Next is usable only while Accept is chosen; Decline is chosen
// when the page is created.
class LicencePage : public CInstallerPage {
public:
    static constexpr int kAcceptButton = 104;
    static constexpr int kDeclineButton = 105;
    static constexpr int kLicenceField = 0x6C;

    LicencePage();
    ~LicencePage() override;

    QWidget* CreatePage(QWidget* parentWindow, int mode) override;
    bool OnLButtonDown(int x, int y) override;
    void Show(int x, int y) override;
    void Paint(QPainter& painter) override;
    void OnDrawItem(const DrawItem& drawItem) override;
    void OnCommand(quintptr wParam, qintptr lParam) override;

    bool IsAccepted() const;

private:
    std::unique_ptr<CRadioButton> createRadio(int id, std::uint32_t label, int top, QRect& labelRect);
    void selectAccept();
    void selectDecline();
    void loadLicence();

    std::unique_ptr<CRichEditControl> m_licence;
    std::unique_ptr<CRadioButton> m_accept;
    std::unique_ptr<CRadioButton> m_decline;
    QRect m_acceptLabel;
    QRect m_declineLabel;
};
