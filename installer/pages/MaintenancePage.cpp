// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/MaintenancePage.h"

#include "installer/pages/PageController.h"
#include "installer/pages/internal/PageText.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/WindowMessage.h"

#include <QPainter>

namespace {

// Lets the user choose between repairing and uninstalling the product. Either button, or PostNext
// in a silent run, sends a command to OnCommand, which stores the choice in g_operationMode,
// starts the operation at the controller and moves to the next page. Paint also lays out the two
// buttons beside their texts, so it needs the ones CreatePage made.
constexpr std::uint32_t kTitle = 20182;
constexpr std::uint32_t kHeading = 20181;
constexpr std::uint32_t kBody = 20180;
constexpr std::uint32_t kRepairText = 20183;
constexpr std::uint32_t kUninstallText = 20184;
constexpr std::uint32_t kRepairIcon = 723;
constexpr std::uint32_t kRepairDisabledIcon = 791;
constexpr std::uint32_t kUninstallIcon = 727;
constexpr std::uint32_t kRepairTooltip = 20112;
constexpr std::uint32_t kUninstallTooltip = 20114;
constexpr int kButtonColumnFromRight = 76;
constexpr int kTextLeft = 38;
constexpr int kChoicesTop = 200;
constexpr int kChoiceGap = 50;

} // namespace

MaintenancePage::MaintenancePage()
    : CInstallerPage(QStringLiteral("MaintenancePage"))
{
}

MaintenancePage::~MaintenancePage() = default;

QWidget* MaintenancePage::CreatePage(QWidget* parentWindow, int mode)
{
    QWidget* window = CInstallerPage::CreatePage(parentWindow, mode);
    setTitleLine(text(kTitle));
    auto make = [this](int id, std::uint32_t icon, std::uint32_t tooltip, int y) {
        auto button = std::make_unique<CSkinButton>(this, id);
        button->Create();
        button->SetKind(kButtonKindNormal);
        button->SetImage(pageBackground(), false);
        button->SetIcon(icon);
        button->SetTextId(tooltip);
        button->CenterAt(GetClientWidth() - kButtonColumnFromRight, y);
        return button;
    };
    // The heights given here are provisional: Paint centres each button again on its measured
    // text.
    m_repair = make(kRepairButton, kRepairIcon, kRepairTooltip, kChoicesTop);
    m_repair->SetStateIcon(kButtonDisabled, kRepairDisabledIcon);
    m_uninstall = make(kUninstallButton, kUninstallIcon, kUninstallTooltip, kChoicesTop + kChoiceGap);
    return window;
}

void MaintenancePage::PostNext()
{
    int choice = kCloseButton;
    // The mode is tested bit by bit, repair first, so a mode with both bits set means repair.
    if (g_operationMode & kModeRepair)
        choice = kRepairButton;
    else if (g_operationMode & kModeUninstall)
        choice = kUninstallButton;
    PostWindowMessage(GetHandle(), wm::Command, MakeWParam(choice, kButtonClicked));
}

void MaintenancePage::Paint(QPainter& painter)
{
    CInstallerPage::Paint(painter);
    paintHeading(painter, textWithProduct(kHeading), text(kBody), 15);
    // Each choice's text ends where its button begins; the button sits on the text's middle,
    // so both follow the text whatever its length in the UI language.
    const int column = GetClientWidth() - kButtonColumnFromRight;
    // Runs down the page. A first text 36 pixels high covers rows 200 to 235, its button is
    // centred at 217 and the second text starts at 235 + 1 + 50 = 286.
    int top = kChoicesTop;
    painter.setFont(m_bodyFont);
    for (auto [button, id] : {std::pair{m_repair.get(), kRepairText}, std::pair{m_uninstall.get(), kUninstallText}}) {
        const QString line = textWithProduct(id);
        // The text may reach as far as the button's left edge: on a page 600 wide with a button 40
        // wide the column is 524 and the limit 504.
        const QRect measured = pages::MeasuredText(m_bodyFont, QPoint(kTextLeft, top),
                                                   column - button->GetClientWidth() / 2, line);
        drawText(painter, measured, Qt::TextWordWrap, line);
        button->CenterAt(column, measured.center().y());
        top = measured.bottom() + 1 + kChoiceGap;
    }
}

void MaintenancePage::OnDrawItem(const DrawItem& item)
{
    CSkinButton* button = item.controlId == kRepairButton ? m_repair.get()
                        : item.controlId == kUninstallButton ? m_uninstall.get() : nullptr;
    if (!button) {
        CInstallerPage::OnDrawItem(item);
        return;
    }
    // Selection switches between the pressed and the normal state; focus changes are not used for
    // these two buttons.
    if (item.action == DrawAction::Select)
        button->SetState(item.selected ? kButtonPressed : kButtonNormal);
    else if (item.action == DrawAction::Entire)
        button->Paint(item);
}

void MaintenancePage::OnCommand(quintptr wParam, qintptr lParam)
{
    if (((wParam >> 16) & 0xFFFF) != 0 || !g_pMainWindow)
        return;
    const int id = static_cast<int>(wParam & 0xFFFF);
    // Cancel leaves directly here; the base page would hand it to the controller's Cancel.
    if (id == kCancelButton) {
        g_pMainWindow->Exit();
        return;
    }
    if (id != kRepairButton && id != kUninstallButton) {
        CInstallerPage::OnCommand(wParam, lParam);
        return;
    }
    // Set before the operation starts, since pages painted later choose their texts by it.
    g_operationMode = id == kRepairButton ? kModeRepair : kModeUninstall;
    g_pMainWindow->StartOperation(g_operationMode);
    g_pMainWindow->Next();
}
