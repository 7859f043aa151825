// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/InstallCompletePage.h"

#include "installer/pages/PageController.h"
#include "installer/pages/internal/Blend.h"
#include "installer/pages/internal/PageText.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/WindowMessage.h"
#include "installer/windows/SkinDialog.h"

#include <QPainter>
#include <QPalette>

namespace {

// Shows the closing page of an installation, a repair or a removal, with its texts chosen by
// operation mode. CreatePage sets up the buttons from the mode it is given, whereas Paint and
// OnCommand read g_operationMode on each call and so follow a later change. After an installation
// Paint draws a heading, a body and two steps with icons; after a repair or removal it draws just
// a heading and a body.
constexpr std::uint32_t kContinueTooltip = 20106;
constexpr std::uint32_t kCloseTooltip = 20105;
constexpr std::uint32_t kOkIcon = 722;
constexpr std::uint32_t kDoneStepIcon = 719;
constexpr std::uint32_t kNextStepIcon = 721;
constexpr std::uint32_t kInstallationText = 20235;
constexpr std::uint32_t kConfigurationText = 20232;
constexpr int kTextLeft = 38;
constexpr int kHeadingTop = 90;
constexpr int kStepTextLeft = 85;
constexpr int kRightMargin = 76;

// Text ids for one mode. A heading of 0 marks a mode without texts of its own, for which Paint
// adds nothing to the base page but the title.
struct ModeTexts {
    std::uint32_t title;
    std::uint32_t heading;
    std::uint32_t body;
};

ModeTexts textsOf(int mode)
{
    switch (mode) {
    case kModeInstall: return {20117, 20116, 20115};
    case kModeUninstall: return {20219, 20218, 20220};
    case kModeRepair: return {20198, 20197, 20199};
    default: return {20117, 0, 0};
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

// Lays the blocks out downwards: the first step starts below the measured body, so a longer text
// pushes both steps down, while the second step keeps a fixed distance of 88 from the first.
void InstallCompletePage::paintInstalled(QPainter& painter)
{
    const ModeTexts texts = textsOf(kModeInstall);
    const QRect body = paintHeading(painter, text(texts.heading), QString(), 0);
    const QString bodyText = textWithProduct(texts.body);
    const QRect bodyRect = pages::MeasuredText(m_bodyFont, body.topLeft(), GetClientWidth() - kRightMargin, bodyText);
    drawText(painter, bodyRect, Qt::TextWordWrap, bodyText);

    const int right = GetClientWidth() - kRightMargin;
    const auto drawIcon = [&](std::uint32_t id, int top) {
        CSkinImage* icon = SkinPicture(id);
        // The same converted point places the icon and tells BlendedOver which part of the page
        // background lies beneath it, so the two must stay in agreement.
        const QPoint at = physical(QRect(QPoint(kTextLeft, top), pages::PictureSize(icon))).topLeft();
        if (icon)
            painter.drawImage(at, pages::BlendedOver(icon, pageBackground(), at));
    };
    // The first step is behind the user now: greyed.
    const int doneTop = bodyRect.bottom() + 1 + 40;
    drawIcon(kDoneStepIcon, doneTop);
    painter.setPen(QPalette().color(QPalette::Disabled, QPalette::Text));
    // This box is fixed, not measured: it ends at doneTop + 48, above the second step at doneTop +
    // 88.
    drawText(painter, QRect(QPoint(kStepTextLeft, doneTop + 8), QPoint(right, doneTop + 48)), Qt::TextWordWrap,
             textWithProduct(kInstallationText));
    // The pen stays set on the painter, so without this the second step would be grey too.
    painter.setPen(Qt::black);
    const int nextTop = doneTop + 88;
    drawIcon(kNextStepIcon, nextTop);
    const QString next = textWithProduct(kConfigurationText);
    drawText(painter, pages::MeasuredText(m_bodyFont, QPoint(kStepTextLeft, nextTop + 8), right, next), Qt::TextWordWrap,
             next);
}

void InstallCompletePage::paintDone(QPainter& painter, std::uint32_t heading, std::uint32_t body)
{
    // Both in the body font, the heading included.
    const int right = GetClientWidth() - kRightMargin;
    painter.setFont(m_bodyFont);
    // Measured first because the body's position depends on how many lines the heading wraps to.
    const QRect headingRect = pages::MeasuredText(m_bodyFont, QPoint(kTextLeft, kHeadingTop), right, text(heading));
    drawText(painter, headingRect, Qt::TextWordWrap, text(heading));
    const QString bodyText = textWithProduct(body);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a heading at 90 with a
    // height of 30 has its bottom at 119, and the body starts at 137.
    drawText(painter, pages::MeasuredText(m_bodyFont, QPoint(kTextLeft, headingRect.bottom() + 1 + 17), right, bodyText),
             Qt::TextWordWrap, bodyText);
}

void InstallCompletePage::Paint(QPainter& painter)
{
    // The maintenance page sets the mode after this page was created: the title follows it.
    const int mode = g_operationMode;
    const ModeTexts texts = textsOf(mode);
    // Set before the base class paints, so that this same pass can use the new title.
    setTitleLine(text(texts.title));
    CInstallerPage::Paint(painter);
    if (mode == kModeInstall)
        paintInstalled(painter);
    else if (texts.heading)
        paintDone(painter, texts.heading, texts.body);
}

void InstallCompletePage::OnCommand(quintptr wParam, qintptr lParam)
{
    // The low 16 bits of wParam hold the control id, the next 16 a notification code. Only the
    // cancel button with code 0 is handled here; other commands, and calls without a main window,
    // go to the base class.
    if ((wParam & 0xFFFF) != kCancelButton || ((wParam >> 16) & 0xFFFF) != 0 || !g_pMainWindow) {
        CInstallerPage::OnCommand(wParam, lParam);
        return;
    }
    if (g_operationMode == kModeInstall)
        g_pMainWindow->Exit();
    else
        g_pMainWindow->Next();
}
