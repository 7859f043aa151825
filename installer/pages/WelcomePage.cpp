// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/WelcomePage.h"

#include "installer/config/Configuration.h"
#include "installer/config/InstallerObjects.h"
#include "installer/engine/WebUpdateMessages.h"
#include "installer/pages/PageController.h"
#include "installer/pages/internal/Blend.h"
#include "installer/pages/internal/PageText.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/SkinDialog.h"
#include "installer/windows/WebUpdateWnd.h"

#include <QPainter>

namespace {

constexpr std::uint32_t kTitle = 20227;
constexpr std::uint32_t kHeading = 20226;
constexpr std::uint32_t kBody = 20228;
constexpr std::uint32_t kInstallationIcon = 718;
constexpr std::uint32_t kInstallationTitle = 20237;
constexpr std::uint32_t kInstallationText = 20235;
constexpr std::uint32_t kConfigurationIcon = 721;
constexpr std::uint32_t kConfigurationTitle = 20234;
constexpr std::uint32_t kConfigurationText = 20232;
constexpr std::uint32_t kNextTooltip = 20214;
constexpr std::uint32_t kCancelTooltip = 20213;
constexpr std::uint32_t kCloseQuestion = 20120;
constexpr int kAlertYesNo = 4;
constexpr int kAnswerNo = 7;
constexpr int kStepTextLeft = 85;
constexpr int kRightMargin = 76;

} // namespace

WelcomePage::WelcomePage()
    : CInstallerPage(QStringLiteral("WelcomePage"))
{
}

WelcomePage::~WelcomePage() = default;

namespace {

bool webUpdateEnabled()
{
    WebUpdateSettings settings;
    const CConfiguration* configuration = GetConfiguration();
    return configuration && configuration->GetWebUpdateSettings(settings) && settings.enabled;
}

} // namespace

QWidget* WelcomePage::CreatePage(QWidget* parentWindow, int mode)
{
    QWidget* window = CInstallerPage::CreatePage(parentWindow, mode);
    GetButton(kBackButton)->SetState(kButtonDisabled);
    GetButton(kNextButton)->SetTextId(kNextTooltip);
    GetButton(kCancelButton)->SetTextId(kCancelTooltip);
    setTitleLine(text(kTitle));
    if (window && webUpdateEnabled() && g_pMainWindow) {
        m_webUpdate = std::make_unique<CWebUpdateWnd>(this, parentWindow, g_pMainWindow->GetLanguageCode(),
                                                      g_pMainWindow->GetProductName());
        const QSize size = m_webUpdate->GetRect().size();
        m_webUpdate->SetRect(QRect(QPoint(0, GetClientHeight() - kPanelBottomMargin - size.height()), size));
        GetButton(kNextButton)->SetState(kButtonDisabled);
    }
    return window;
}

int WelcomePage::paintStep(QPainter& painter, std::uint32_t iconId, int top, std::uint32_t title, std::uint32_t body)
{
    CSkinImage* icon = SkinPicture(iconId);
    const QPoint iconAt = physical(QRect(QPoint(38, top), pages::PictureSize(icon))).topLeft();
    if (icon)
        painter.drawImage(iconAt, pages::BlendedOver(icon, pageBackground(), iconAt));
    const int right = GetClientWidth() - kRightMargin;
    painter.setFont(m_headingFont);
    const QRect titleRect = pages::MeasuredText(m_headingFont, QPoint(kStepTextLeft, top + 8), right, text(title));
    drawText(painter, titleRect, Qt::TextWordWrap, text(title));
    painter.setFont(m_bodyFont);
    const QString bodyText = textWithProduct(body);
    const QRect bodyRect = pages::MeasuredText(m_bodyFont, QPoint(kStepTextLeft, titleRect.bottom() + 1 + 8), right,
                                               bodyText);
    drawText(painter, bodyRect, Qt::TextWordWrap, bodyText);
    return bodyRect.bottom() + 1;
}

void WelcomePage::Paint(QPainter& painter)
{
    CInstallerPage::Paint(painter);
    const QRect band = paintHeading(painter, textWithProduct(kHeading), textWithProduct(kBody), 15);
    const int installed = paintStep(painter, kInstallationIcon, band.bottom() + 1 + 20, kInstallationTitle,
                                    kInstallationText);
    paintStep(painter, kConfigurationIcon, installed + 15, kConfigurationTitle, kConfigurationText);
    if (m_webUpdate)
        m_webUpdate->Paint(painter);
}

bool WelcomePage::WindowProc(QEvent* event)
{
    WindowMessage* message = WindowMessage::From(event);
    if (message && message->Message() == UM_DISABLE_NEXT) {
        GetButton(kNextButton)->SetState(kButtonDisabled);
        return true;
    }
    if (message && message->Message() == UM_ENABLE_NEXT) {
        // The help popup keeps Next disabled while it is open; it restores Next itself.
        if (!g_bHelpPopupOpen)
            GetButton(kNextButton)->SetState(kButtonNormal);
        return true;
    }
    return CInstallerPage::WindowProc(event);
}

void WelcomePage::OnCommand(quintptr wParam, qintptr lParam)
{
    if (((wParam >> 16) & 0xFFFF) != 0 || !g_pMainWindow)
        return;
    if ((wParam & 0xFFFF) != kCloseButton) {
        CInstallerPage::OnCommand(wParam, lParam);
        return;
    }
    // Only a plain No stays: the alert's own Close and Esc leave as Yes does.
    if (Alert(text(kCloseQuestion), kAlertYesNo) != kAnswerNo)
        g_pMainWindow->Exit();
}
