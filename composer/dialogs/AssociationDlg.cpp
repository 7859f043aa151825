// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/AssociationDlg.h"

#include <QCheckBox>

#include <grp.h>
#include <unistd.h>

#include <vector>

namespace {

// Shows a single check box for the file association and decides who may change it. The caller
// passes in the current state and the permission; the dialog only displays them and reports the
// box's state, and stores no setting itself. The permission check is a separate function that
// looks at the process's effective user and groups.
constexpr std::uint32_t kTemplate = 285;
constexpr unsigned kHelpContext = 2008;
constexpr int kAssociate = 1075;
constexpr std::uint32_t kCaption = 57344;
constexpr std::uint32_t kAssociateText = 61315;
constexpr std::uint32_t kOkText = 61301;
constexpr std::uint32_t kCancelText = 61262;

} // namespace

CAssociationDlg::CAssociationDlg(const DialogContext& context, bool associated, bool allowed, QWidget* parent)
    : SkinnedDialog(context, kTemplate, kHelpContext, parent), m_allowed(allowed)
{
    setWindowTitle(text(kCaption));
    setItemText(kAssociate, text(kAssociateText));
    // A template without this check box leaves the dialog usable; the box then reads as unchecked.
    if (auto* check = qobject_cast<QCheckBox*>(item(kAssociate))) {
        check->setChecked(associated);
        check->setEnabled(allowed);
    }
    setUpSkin({kIdOk, kIdCancel, kAssociate}, text(kOkText), text(kCancelText));
    setOkEnabled(allowed);
}

bool CAssociationDlg::isAssociateChecked() const
{
    const auto* check = qobject_cast<const QCheckBox*>(item(kAssociate));
    return check && check->isChecked();
}

bool IsAssociationAdministrator(const QString& adminGroup)
{
    if (geteuid() == 0)
        return true;
    if (adminGroup.isEmpty())
        return false;
    const QByteArray name = adminGroup.toLocal8Bit();
    const group* entry = getgrnam(name.constData());
    if (!entry)
        return false;
    // Tested apart from the list below, because POSIX leaves open whether getgroups includes the
    // effective group.
    if (getegid() == entry->gr_gid)
        return true;
    // A size of 0 only asks for the number of groups, which then sizes the buffer.
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (getgroups(count, groups.data()) < 0)
        return false;
    return std::find(groups.begin(), groups.end(), entry->gr_gid) != groups.end();
}
