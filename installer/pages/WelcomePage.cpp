// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/WelcomePage.h"

#include "installer/windows/SkinButton.h"

namespace {

constexpr std::uint32_t kTitle = 20227;
constexpr std::uint32_t kHeading = 20226;
constexpr std::uint32_t kBody = 20235;
constexpr std::uint32_t kNextTooltip = 20214;
constexpr std::uint32_t kCancelTooltip = 20213;

} // namespace

WelcomePage::WelcomePage()
    : CInstallerPage(QStringLiteral("WelcomePage"))
{
}

QWidget* WelcomePage::CreatePage(QWidget* parentWindow, int mode)
{
    QWidget* window = CInstallerPage::CreatePage(parentWindow, mode);
    GetButton(kBackButton)->SetState(kButtonDisabled);
    GetButton(kNextButton)->SetTextId(kNextTooltip);
    GetButton(kCancelButton)->SetTextId(kCancelTooltip);
    setTitleLine(text(kTitle));
    return window;
}

void WelcomePage::Paint(QPainter& painter)
{
    CInstallerPage::Paint(painter);
    paintHeading(painter, textWithProduct(kHeading), textWithProduct(kBody), 60);
}
