// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/LicencePage.h"

namespace {

constexpr std::uint32_t kTitle = 20178;
constexpr std::uint32_t kHeading = 20177;
constexpr std::uint32_t kBody = 20179;

} // namespace

LicencePage::LicencePage()
    : CInstallerPage(QStringLiteral("LicencePage"))
{
}

QWidget* LicencePage::CreatePage(QWidget* parentWindow, int mode)
{
    QWidget* window = CInstallerPage::CreatePage(parentWindow, mode);
    setTitleLine(textWithProduct(kTitle));
    return window;
}

void LicencePage::Paint(QPainter& painter)
{
    CInstallerPage::Paint(painter);
    paintHeading(painter, text(kHeading), textWithProduct(kBody), 40);
}
