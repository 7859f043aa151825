// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/AttachmentDlg.h"

#include <QListWidget>

namespace {

// Lets the user pick some of the offered names from a multi-selection list. Names are gathered
// before the dialog shows, put into the list on the first show, and the selected ones are copied
// out on OK. The OK button follows the selection throughout.
constexpr std::uint32_t kTemplate = 188;
constexpr unsigned kHelpContext = 2007;
constexpr int kList = 1073;
constexpr int kPrompt = 1072;
constexpr std::uint32_t kCaption = 61292;
constexpr std::uint32_t kPromptText = 61293;
constexpr std::uint32_t kOkText = 61301;
constexpr std::uint32_t kCancelText = 61252;

} // namespace

CAttachmentDlg::CAttachmentDlg(const DialogContext& context, QWidget* parent)
    : SkinnedDialog(context, kTemplate, kHelpContext, parent)
{
    setWindowTitle(text(kCaption));
    setItemText(kPrompt, text(kPromptText));
    if (QListWidget* names = list()) {
        names->setSelectionMode(QAbstractItemView::MultiSelection);
        connect(names, &QListWidget::itemSelectionChanged, this,
                [this] { setOkEnabled(!list()->selectedItems().isEmpty()); });
    }
    setUpSkin({kIdOk, kIdCancel, kPrompt, kList}, text(kOkText), text(kCancelText));
}

QListWidget* CAttachmentDlg::list() const
{
    return qobject_cast<QListWidget*>(item(kList));
}

void CAttachmentDlg::AddName(const QString& name)
{
    m_names << name;
}

void CAttachmentDlg::showEvent(QShowEvent* event)
{
    // Filled only while empty, so showing the dialog again keeps the user's selection.
    if (QListWidget* names = list(); names && names->count() == 0) {
        names->addItems(m_names);
        names->selectAll();
        // Needed when no names were offered: selecting all of an empty list signals no change, so
        // OK would not be updated.
        setOkEnabled(names->count() > 0);
    }
    SkinnedDialog::showEvent(event);
}

void CAttachmentDlg::accept()
{
    m_results.clear();
    // Goes row by row because selectedItems promises no order.
    if (const QListWidget* names = list())
        for (int row = 0; row < names->count(); ++row)
            if (names->item(row)->isSelected())
                m_results << names->item(row)->text();
    SkinnedDialog::accept();
}
