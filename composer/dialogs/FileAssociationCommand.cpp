// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/FileAssociationCommand.h"

#include "composer/app/ShellRegistration.h"
#include "composer/app/ZintroApp.h"
#include "composer/dialogs/AssociationDlg.h"
#include "platform/registry/Registry.h"
#include "platform/suite/MessageBoxTypes.h"

namespace {

// Runs the file association dialog and applies the user's choice through the application's
// ShellRegistration. The dialog is told the present state and whether the user is an
// administrator; a change is made only after an accepted, permitted dialog whose check box differs
// from the real state.
constexpr std::uint32_t kNoRights = 61388;
// Win32 codes that mean the user may not write the association.
constexpr int kAccessDenied = 5;
constexpr int kInvalidAccess = 12;

QString adminGroup(const CZintroApp& app)
{
    RegKey key;
    QString group;
    if (RegKey::open(RegHive::LocalMachine, QStringLiteral("SOFTWARE\\") + app.GetManufacturer()
                         + QStringLiteral("\\Zintro"), key) == RegResult::Success
        && key.queryString(QStringLiteral("AdminGroup"), group) == RegResult::Success)
        return group;
    // Reached when the key cannot be opened or has no readable AdminGroup value.
    return QStringLiteral("sudo");
}

} // namespace

void OnFileAssociation(CZintroApp& app, QWidget* parent)
{
    ShellRegistration* shell = app.shell();
    if (!shell)
        return;
    const DialogContext context = DialogContext::of(app);
    CAssociationDlg dialog(context, shell->isFileAssociated(), IsAssociationAdministrator(adminGroup(app)), parent);
    if (!dialog.hasTemplate() || app.runModal(dialog) != QDialog::Accepted || !dialog.isAllowed())
        return;
    // Read again after the dialog, since the association may have changed while it was open; if it
    // already matches the choice, nothing is written.
    const bool now = shell->isFileAssociated();
    const bool wanted = dialog.isAssociateChecked();
    if (wanted == now)
        return;
    const int result = shell->changeFileAssociation(wanted);
    if (result == kAccessDenied || result == kInvalidAccess)
        app.DoMessageBox(app.text(kNoRights), mb::kIconExclamation | mb::kOk);
    shell->notifyShell();
}
