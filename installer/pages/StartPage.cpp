// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/StartPage.h"

#include "installer/config/Configuration.h"
#include "installer/config/InstallerObjects.h"
#include "installer/config/TextFormat.h"
#include "installer/pages/FolderProbe.h"
#include "installer/pages/PageController.h"
#include "installer/pages/TargetFolderCheck.h"
#include "installer/windows/EditControl.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/WindowMessage.h"

#include <QFileDialog>
#include <QPainter>

namespace {

// Lets the user type or browse for the target folder and starts the install once that folder
// passes the check. CreatePage fills the field with the controller's default, and browse only
// rewrites the field's text. Nothing is checked until Next, when takeFolder reads the field, tests
// it against the configured rules and either stores the folder here and in the controller or shows
// one alert. OnCommand starts the operation only after takeFolder has succeeded.
constexpr std::uint32_t kTitle = 20207;
constexpr std::uint32_t kHeading = 20206;
constexpr std::uint32_t kBody = 20205;
constexpr std::uint32_t kBackTooltip = 20102;
constexpr std::uint32_t kNextTooltip = 20214;
constexpr std::uint32_t kCancelTooltip = 20213;
constexpr std::uint32_t kBrowseTooltip = 20103;
constexpr std::uint32_t kBrowseIcon = 712;
constexpr std::uint32_t kInvalidFolder = 20262;
constexpr std::uint32_t kBadCharacters = 20125;
constexpr std::uint32_t kNetworkNotAllowed = 20122;
constexpr std::uint32_t kNotEnoughSpace = 20124;
constexpr int kAlertOk = 0;
constexpr QPoint kFieldAt(38, 200);

// Without a configuration the rules keep the defaults of FolderRules.
FolderRules configuredRules()
{
    FolderRules rules;
    if (const CConfiguration* configuration = GetConfiguration()) {
        rules.networkAllowed = configuration->GetNetworkDriveInstallation();
        rules.requiredMegabytes = configuration->GetRequiredDiskSpace();
    }
    return rules;
}

} // namespace

CStartPage::CStartPage()
    : CInstallerPage(QStringLiteral("CStartPage"))
{
}

CStartPage::~CStartPage() = default;

QWidget* CStartPage::CreatePage(QWidget* parentWindow, int mode)
{
    QWidget* window = CInstallerPage::CreatePage(parentWindow, mode);
    GetButton(kBackButton)->SetTextId(kBackTooltip);
    GetButton(kNextButton)->SetTextId(kNextTooltip);
    GetButton(kCancelButton)->SetTextId(kCancelTooltip);
    setTitleLine(text(kTitle));
    // Read again each time the page is created; without a controller the earlier folder stays.
    if (g_pMainWindow)
        m_folder = g_pMainWindow->GetDefaultTargetFolder();
    m_field = std::make_unique<CEditControl>(this, kFolderField);
    m_field->SetText(m_folder);
    m_field->Move(kFieldAt.x(), kFieldAt.y());
    m_browse = std::make_unique<CSkinButton>(this, kBrowseButton);
    m_browse->Create();
    m_browse->SetKind(kButtonKindNormal);
    m_browse->SetImage(pageBackground(), false);
    m_browse->SetIcon(kBrowseIcon);
    m_browse->SetTextId(kBrowseTooltip);
    // The field starts at x 38, so the 58 leaves a gap of 20 pixels before the button. With a
    // field 400 wide and a button 30 wide, the button starts at 458 and its centre is at 473.
    // Vertically both share one centre line.
    m_browse->CenterAt(m_field->GetClientWidth() + 58 + m_browse->GetClientWidth() / 2,
                       kFieldAt.y() + m_field->GetClientHeight() / 2);
    return window;
}

void CStartPage::Paint(QPainter& painter)
{
    CInstallerPage::Paint(painter);
    paintHeading(painter, textWithProduct(kHeading), textWithProduct(kBody), 50);
}

void CStartPage::OnDrawItem(const DrawItem& item)
{
    // Only Browse is drawn here; the null test covers a request that comes before CreatePage has
    // made the button.
    if (item.controlId != kBrowseButton || !m_browse) {
        CInstallerPage::OnDrawItem(item);
        return;
    }
    // A focus change only switches the state, and the picture is drawn on a request for the entire
    // button. Other actions are ignored.
    if (item.action == DrawAction::Focus)
        m_browse->SetState(item.focused ? kButtonFocused : kButtonNormal);
    else if (item.action == DrawAction::Entire)
        m_browse->Paint(item);
}

bool CStartPage::takeFolder()
{
    const QString folder = m_field ? m_field->GetText() : m_folder;
    // Read once, so the megabytes named in the alert are the ones the folder was checked against.
    const FolderRules rules = configuredRules();
    const QString product = g_pMainWindow ? g_pMainWindow->GetProductName() : QString();
    switch (CheckTargetFolder(folder, rules, [](const QString& path) { return ProbeFolder(path); })) {
    case FolderProblem::None:
        // Stored only on success, so after a refusal GetFolder still returns the previous folder
        // while the field keeps the user's text.
        m_folder = folder;
        if (g_pMainWindow)
            g_pMainWindow->SetTargetFolder(folder);
        return true;
    case FolderProblem::Invalid:
        Alert(text(kInvalidFolder), kAlertOk);
        return false;
    case FolderProblem::BadCharacters:
        Alert(FormatText(text(kBadCharacters), {folder}), kAlertOk);
        return false;
    case FolderProblem::NetworkNotAllowed:
        Alert(text(kNetworkNotAllowed), kAlertOk);
        return false;
    case FolderProblem::NotEnoughSpace:
        Alert(FormatText(text(kNotEnoughSpace),
                         {product, folder, QString::number(rules.requiredMegabytes) + QStringLiteral(" MB")}),
              kAlertOk);
        return false;
    }
    // Reached only by a value without a case above; it counts as a refusal, so no install starts.
    return false;
}

void CStartPage::browse()
{
    QFileDialog dialog(GetHandle());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    const QString current = m_field->GetText();
    // With an empty field the dialog opens in its own starting directory.
    if (!current.isEmpty())
        dialog.setDirectory(current);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Qt returns paths with forward slashes; on Windows C:/Games becomes C:\Games in the field.
    // The choice is not checked until Next.
    m_field->SetText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

void CStartPage::OnCommand(quintptr wParam, qintptr lParam)
{
    // The folder field's own notifications are not commands.
    if (((wParam >> 16) & 0xFFFF) != kButtonClicked || !g_pMainWindow)
        return;
    switch (wParam & 0xFFFF) {
    case kNextButton:
        // The order matters: takeFolder hands the folder to the controller, then the operation
        // starts, then the wizard moves on. On a refusal neither of the last two happens and the
        // page stays.
        if (takeFolder()) {
            g_pMainWindow->StartOperation(kModeInstall);
            g_pMainWindow->Next();
        }
        break;
    case kBrowseButton:
        browse();
        break;
    default:
        CInstallerPage::OnCommand(wParam, lParam);
        break;
    }
}
