// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/DialogChoosers.h"

#include "composer/dialogs/LayoutSelectorDlg.h"
#include "composer/dialogs/MessageClassDlg.h"

// Runs the layout and message class dialogs for the document. Each chooser builds its dialog on
// the stack, shows it through accepted and reads the choice before the dialog is destroyed;
// nullopt means that nothing was accepted.
DialogChoosers::DialogChoosers(const DialogContext& context, QWidget* parent, std::function<int(QDialog&)> runModal)
    : m_context(context), m_parent(parent), m_runModal(std::move(runModal))
{
}

bool DialogChoosers::accepted(SkinnedDialog& dialog) const
{
    // A dialog without its template is not shown and counts as declined.
    return dialog.hasTemplate() && m_runModal(dialog) == QDialog::Accepted;
}

std::optional<int> DialogChoosers::chooseLayout()
{
    CLayoutSelectorDlg dialog(m_context, m_parent);
    if (!accepted(dialog))
        return std::nullopt;
    return dialog.GetLayout();
}

std::optional<std::int32_t> DialogChoosers::chooseMessageClass(std::int32_t current, std::int32_t minimum)
{
    CMessageClassDlg dialog(m_context, m_parent);
    // Both values must be in place before the dialog shows, because it fills its list on the first
    // show event.
    dialog.SetMessageClass(current);
    dialog.SetMinimumClass(minimum);
    if (!accepted(dialog))
        return std::nullopt;
    return dialog.GetMessageClass();
}
