// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/InterruptionPage.h"

#include "installer/pages/PageController.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/WindowMessage.h"

#include <QPainter>

namespace {

// Shows that an operation was interrupted, with texts chosen by the operation mode at each paint,
// and offers a restart or the way out. Messages arrive through the base page's WindowProc;
// OnCommand takes Next, Cancel and Close itself and hands the rest back. In a silent run Show
// leads to PostNext, which sends Cancel and so reaches Exit.
constexpr std::uint32_t kStartAgainTooltip = 20113;
constexpr std::uint32_t kStartAgainIcon = 726;
constexpr std::uint32_t kCloseTooltip = 20105;

struct ModeTexts {
    std::uint32_t title;
    std::uint32_t heading;
    std::uint32_t body;
};

ModeTexts textsOf(int mode)
{
    switch (mode) {
    case kModeInstall: return {20134, 20131, 20130};
    case kModeUninstall: return {20136, 20133, 20138};
    case kModeRepair: return {20135, 20132, 20137};
    // Zero ids mean no text: Paint then leaves the title empty and stops after the frame.
    default: return {0, 0, 0};
    }
}

} // namespace

CInterruptionPage::CInterruptionPage()
    : CInstallerPage(QStringLiteral("CInterruptionPage"))
{
    m_stepBarShown = false;
}

QWidget* CInterruptionPage::CreatePage(QWidget* parentWindow, int mode)
{
    QWidget* window = CInstallerPage::CreatePage(parentWindow, mode);
    GetButton(kBackButton)->Hide();
    CSkinButton* next = GetButton(kNextButton);
    next->SetState(kButtonNormal);
    next->SetTextId(kStartAgainTooltip);
    next->SetIcon(kStartAgainIcon);
    GetButton(kCancelButton)->SetTextId(kCloseTooltip);
    LayoutButtons();
    return window;
}

void CInterruptionPage::Show(int x, int y)
{
    SetBusy(false);
    CInstallerPage::Show(x, y);
}

void CInterruptionPage::PostNext()
{
    PostWindowMessage(GetHandle(), wm::Command, MakeWParam(kCancelButton, kButtonClicked));
}

bool CInterruptionPage::OnSysKeyUp(int key)
{
    // Swallows the arrow that points to Back, Left in a left-to-right layout and Right in the
    // other; the arrow for Next goes on to the base page.
    const bool towardsBack = (key == Qt::Key_Left) != g_bLayoutRTL;
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && towardsBack)
        return true;
    return CInstallerPage::OnSysKeyUp(key);
}

void CInterruptionPage::Paint(QPainter& painter)
{
    const ModeTexts texts = textsOf(g_operationMode);
    setTitleLine(texts.title ? text(texts.title) : QString());
    CInstallerPage::Paint(painter);
    if (!texts.heading)
        return;
    paintHeading(painter, text(texts.heading), textWithProduct(texts.body), 100);
}

void CInterruptionPage::OnCommand(quintptr wParam, qintptr lParam)
{
    if (((wParam >> 16) & 0xFFFF) != 0 || !g_pMainWindow)
        return;
    switch (wParam & 0xFFFF) {
    case kNextButton:
        g_pMainWindow->RestartOperation();
        break;
    case kCancelButton:
    // Close leaves at once here, without the question the base page asks.
    case kCloseButton:
        g_pMainWindow->Exit();
        break;
    default:
        CInstallerPage::OnCommand(wParam, lParam);
        break;
    }
}
