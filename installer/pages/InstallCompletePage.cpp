// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/InstallCompletePage.h"

#include "installer/pages/PageController.h"
#include "installer/windows/SkinButton.h"

namespace {

constexpr std::uint32_t kContinueTooltip = 20106;
constexpr std::uint32_t kCloseTooltip = 20105;
constexpr std::uint32_t kOkIcon = 722;

struct ModeTexts {
    std::uint32_t title;
    std::uint32_t heading;
    std::uint32_t body;
};

ModeTexts textsOf(int mode)
{
    switch (mode) {
    case kModeUninstall: return {20219, 20218, 20220};
    case kModeRepair: return {20198, 20197, 20199};
    default: return {20117, 20116, 20115};
    }
}

} // namespace

InstallCompletePage::InstallCompletePage()
    : CInstallerPage(QStringLiteral("InstallCompletePage"))
{
}

QWidget* InstallCompletePage::CreatePage(QWidget* parentWindow, int mode)
{
    QWidget* window = CInstallerPage::CreatePage(parentWindow, mode);
    GetButton(kBackButton)->SetState(kButtonDisabled);
    GetButton(kNextButton)->SetTextId(kContinueTooltip);
    CSkinButton* cancel = GetButton(kCancelButton);
    cancel->SetTextId(kCloseTooltip);
    if (mode != kModeInstall)
        cancel->SetIcon(kOkIcon);
    return window;
}

void InstallCompletePage::Paint(QPainter& painter)
{
    // The maintenance page may have changed the mode since the page was created.
    const ModeTexts texts = textsOf(g_operationMode);
    setTitleLine(text(texts.title));
    CInstallerPage::Paint(painter);
    paintHeading(painter, text(texts.heading), textWithProduct(texts.body), 60);
}

void InstallCompletePage::OnCommand(quintptr wParam, qintptr lParam)
{
    if ((wParam & 0xFFFF) != kCancelButton || ((wParam >> 16) & 0xFFFF) != 0 || !g_pMainWindow) {
        CInstallerPage::OnCommand(wParam, lParam);
        return;
    }
    if (g_operationMode == kModeInstall)
        g_pMainWindow->Exit();
    else
        g_pMainWindow->Next();
}
