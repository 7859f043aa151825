// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/StartPage.h"

#include "installer/pages/PageController.h"
#include "installer/windows/SkinButton.h"

#include <QPainter>

namespace {

constexpr std::uint32_t kTitle = 20207;
constexpr std::uint32_t kHeading = 20206;
constexpr std::uint32_t kBody = 20205;
constexpr std::uint32_t kBackTooltip = 20102;
constexpr std::uint32_t kNextTooltip = 20214;
constexpr std::uint32_t kCancelTooltip = 20213;

} // namespace

CStartPage::CStartPage()
    : CInstallerPage(QStringLiteral("CStartPage"))
{
}

QWidget* CStartPage::CreatePage(QWidget* parentWindow, int mode)
{
    QWidget* window = CInstallerPage::CreatePage(parentWindow, mode);
    GetButton(kBackButton)->SetTextId(kBackTooltip);
    GetButton(kNextButton)->SetTextId(kNextTooltip);
    GetButton(kCancelButton)->SetTextId(kCancelTooltip);
    setTitleLine(text(kTitle));
    if (g_pMainWindow)
        m_folder = g_pMainWindow->GetDefaultTargetFolder();
    return window;
}

void CStartPage::Paint(QPainter& painter)
{
    CInstallerPage::Paint(painter);
    const QRect body = paintHeading(painter, textWithProduct(kHeading), textWithProduct(kBody), 50);
    drawText(painter, QRect(QPoint(38, body.bottom() + 20), QPoint(GetClientWidth() - 76, body.bottom() + 40)),
             Qt::TextSingleLine, m_folder);
}

void CStartPage::OnCommand(quintptr wParam, qintptr lParam)
{
    if ((wParam & 0xFFFF) != kNextButton || ((wParam >> 16) & 0xFFFF) != 0 || !g_pMainWindow) {
        CInstallerPage::OnCommand(wParam, lParam);
        return;
    }
    g_pMainWindow->SetTargetFolder(m_folder);
    g_pMainWindow->StartOperation(kModeInstall);
    g_pMainWindow->Next();
}
