// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/ComposerEditingWindows.h"

#include "composer/dialogs/AttachmentDlg.h"
#include "composer/dialogs/PreviewFileDlg.h"
#include "composer/editors/PageEditorDlg.h"
#include "composer/views/MainFrame.h"
#include "composer/views/TimelineView.h"
#include "platform/suite/SearchEngineControl.h"

#include <QApplication>
#include <QFileDialog>

ComposerEditingWindows::ComposerEditingWindows(const DialogContext& context, CMainFrame& frame,
                                               std::function<int(QDialog&)> runModal)
    : m_context(context), m_frame(frame), m_runModal(std::move(runModal))
{
}

bool ComposerEditingWindows::editPage(CElement& page, CMMSController& document)
{
    PageEditorServices services;
    services.chooseFile = [this](const QString& filter, int initialFilter) { return chooseMedia(filter, initialFilter); };
    return CPageEditorDlg::EditPage(page, document, &m_frame, std::move(services));
}

QString ComposerEditingWindows::chooseMedia(const QString& filter, int initialFilter) const
{
    // Over the page editor, the modal window that asks.
    CPreviewFileDlg dialog(m_context.resources, m_context.profile, QString(), QString(), ofn::kHideReadOnly, filter,
                           QApplication::activeModalWidget());
    const QStringList filters = dialog.dialog().nameFilters();
    if (initialFilter >= 0 && initialFilter < filters.size())
        dialog.dialog().selectNameFilter(filters[initialFilter]);
    return dialog.DoModal() == CKFileDialog::kOk ? dialog.GetPathName() : QString();
}

// The preview player is not part of the composer yet: the built message is not shown.
void ComposerEditingWindows::preview(const QString&, QSize) {}

std::optional<QStringList> ComposerEditingWindows::chooseAttachments(const QStringList& names)
{
    CAttachmentDlg dialog(m_context, &m_frame);
    for (const QString& name : names)
        dialog.AddName(name);
    if (!dialog.hasTemplate() || m_runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.results();
}

void ComposerEditingWindows::enableDeleteCommand(bool enable)
{
    m_frame.EnableDeleteCommand(enable);
}

void ComposerEditingWindows::pressRecipientButton()
{
    if (m_view)
        m_view->OnRecipientButton(CSearchEngineControl::kPressButton);
}
