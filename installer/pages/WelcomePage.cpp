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

#include <algorithm>

namespace {

// Builds and paints the opening page: a heading, two steps with icon, title and text, and, when
// web updates are on, an update panel near the bottom edge. CreatePage sets up the buttons and the
// panel; each Paint then lays the steps out afresh below the heading, so they follow the panel's
// current position. The panel and the Next button are coupled through two window messages handled
// in WindowProc. OnCommand steps in for the close button, to ask before leaving, and hands other
// commands to the base page.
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

// Defined here, not in the header, because destroying m_webUpdate needs the complete
// CWebUpdateWnd, which the header merely declares.
WelcomePage::~WelcomePage() = default;

namespace {

bool webUpdateEnabled()
{
    WebUpdateSettings settings;
    const CConfiguration* configuration = GetConfiguration();
    // A missing configuration, settings that cannot be read and a switched-off update all count as
    // off; `enabled` is looked at after the read has succeeded.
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
    // The panel takes its language and product name from the main window, so without one there is
    // no panel and Next is left alone here.
    if (window && webUpdateEnabled() && g_pMainWindow) {
        m_webUpdate = std::make_unique<CWebUpdateWnd>(this, parentWindow, g_pMainWindow->GetLanguageCode(),
                                                      g_pMainWindow->GetProductName());
        const QSize size = m_webUpdate->GetRect().size();
        // The panel keeps its own size and moves so that its lower edge lies 57 above the page's:
        // in a page 400 high, a panel 100 high starts at 243.
        m_webUpdate->SetRect(QRect(QPoint(0, GetClientHeight() - kPanelBottomMargin - size.height()), size));
        GetButton(kNextButton)->SetState(kButtonDisabled);
    }
    return window;
}

std::array<WelcomePage::Step, 2> WelcomePage::layoutSteps(int top) const
{
    std::array<Step, 2> steps = {
        Step{kInstallationIcon, {}, kInstallationTitle, {}, textWithProduct(kInstallationText), {}},
        Step{kConfigurationIcon, {}, kConfigurationTitle, {}, textWithProduct(kConfigurationText), {}},
    };
    const int right = GetClientWidth() - kRightMargin;
    int textHeight = 0;
    for (Step& step : steps) {
        // Measured at y 0 for the height; the real tops follow once the gaps are known. paintStep
        // must draw with these same fonts, or the wrapped lines no longer match the rectangles.
        step.title = pages::MeasuredText(m_headingFont, QPoint(kStepTextLeft, 0), right, text(step.titleId));
        step.bodyRect = pages::MeasuredText(m_bodyFont, QPoint(kStepTextLeft, 0), right, step.body);
        textHeight += step.title.height() + step.bodyRect.height();
    }
    // Each step: gap, icon with its title `kIconToTitle` below the icon's top, gap, text.
    constexpr int kIconToTitle = 8;
    constexpr int kTitleToText = 8;
    const std::array<int, 2> gapAbove = {20, 15};
    const int gaps = gapAbove[0] + gapAbove[1] + 2 * (kIconToTitle + kTitleToText);
    // Below the page's own text lies the panel when it shows; the gaps shrink alike to keep the
    // texts above it, down to none, since the panel's place and the texts are fixed.
    const int room = m_webUpdate ? m_webUpdate->GetRect().top() - top - textHeight : gaps;
    // The gaps add up to 67. With a room of 40, gaps of 20, 15 and 8 become 11, 8 and 4; rounding
    // down keeps their sum (35) within the room. A negative room gives 0.
    const auto scaled = [&](int gap) { return gap * std::clamp(room, 0, gaps) / gaps; };
    int y = top;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Step& step = steps[i];
        step.icon = QPoint(38, y + scaled(gapAbove[i]));
        step.title.moveTop(step.icon.y() + scaled(kIconToTitle));
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 to reach the first
        // free one.
        step.bodyRect.moveTop(step.title.bottom() + 1 + scaled(kTitleToText));
        y = step.bodyRect.bottom() + 1;
    }
    return steps;
}

void WelcomePage::paintStep(QPainter& painter, const Step& step)
{
    CSkinImage* icon = SkinPicture(step.iconId);
    // One mapped point serves both drawing and blending, so the background part blended in is the
    // one the icon covers.
    const QPoint iconAt = physical(QRect(step.icon, pages::PictureSize(icon))).topLeft();
    if (icon)
        painter.drawImage(iconAt, pages::BlendedOver(icon, pageBackground(), iconAt));
    painter.setFont(m_headingFont);
    drawText(painter, step.title, Qt::TextWordWrap, text(step.titleId));
    painter.setFont(m_bodyFont);
    drawText(painter, step.bodyRect, Qt::TextWordWrap, step.body);
}

void WelcomePage::Paint(QPainter& painter)
{
    CInstallerPage::Paint(painter);
    const QRect band = paintHeading(painter, textWithProduct(kHeading), textWithProduct(kBody), 15);
    const std::array<Step, 2> steps = layoutSteps(band.bottom() + 1);
    // Cleared on each paint; uniting with a null rectangle yields the other one, so the first step
    // starts the union.
    m_stepTextRect = QRect();
    for (const Step& step : steps) {
        paintStep(painter, step);
        m_stepTextRect |= step.title | step.bodyRect;
    }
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
    // A non-zero high word drops the command: 0x10002 ends here, 0x2 goes on.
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
