// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/ComposerEditingWindows.h"

#include "composer/dialogs/AttachmentDlg.h"
#include "composer/dialogs/PreviewFileDlg.h"
#include "composer/editors/PageEditorDlg.h"
#include "composer/editors/PreviewDlg.h"
#include "composer/views/MainFrame.h"
#include "composer/views/TimelineView.h"
#include "message/document/MMSController.h"
#include "platform/suite/SearchEngineControl.h"

#include <QApplication>
#include <QFileDialog>

namespace {

// The document's engine clients, by number.
constexpr int kSoundVideoEngine = 1;
constexpr int kPictureEngine = 2;
constexpr int kMidiEngine = 4;

} // namespace

ComposerEditingWindows::ComposerEditingWindows(const DialogContext& context, CMainFrame& frame,
                                               std::function<int(QDialog&)> runModal)
    : m_context(context), m_frame(frame), m_runModal(std::move(runModal))
{
}

bool ComposerEditingWindows::editPage(CElement& page, CMMSController& document)
{
    PageEditorServices services;
    // The callback refers to this object and to `document` without owning them, so it must not be
    // called once either is gone.
    services.chooseFile = [this, &document](const QString& filter, int initialFilter) {
        return chooseMedia(document, filter, initialFilter);
    };
    return CPageEditorDlg::EditPage(page, document, &m_frame, std::move(services));
}

QString ComposerEditingWindows::chooseMedia(CMMSController& document, const QString& filter, int initialFilter) const
{
    // Over the page editor, the modal window that asks.
    CPreviewFileDlg dialog(m_context.resources, m_context.profile, QString(), QString(), ofn::kHideReadOnly, filter,
                           QApplication::activeModalWidget());
    // Pictures first, then sound and video, then MIDI: the pane takes the first that opens a file.
    for (int client : {kPictureEngine, kSoundVideoEngine, kMidiEngine})
        dialog.AddModule(&document.GetEngineClient(client));
    // The dialog selects a filter by its text, so the index is first looked up in its list. An
    // index outside the list, such as -1, leaves the dialog's own choice in place.
    const QStringList filters = dialog.dialog().nameFilters();
    if (initialFilter >= 0 && initialFilter < filters.size())
        dialog.dialog().selectNameFilter(filters[initialFilter]);
    // Cancelling gives an empty string, which is how the page editor's callback learns that no
    // file was chosen.
    return dialog.DoModal() == CKFileDialog::kOk ? dialog.GetPathName() : QString();
}

void ComposerEditingWindows::preview(const QString& mmsPath, QSize screen, CModuleHelper& player)
{
    CPreviewDlg::PreviewMessage(player, mmsPath, screen, &m_frame);
}

std::optional<QStringList> ComposerEditingWindows::chooseAttachments(const QStringList& names)
{
    // The names go in before the dialog runs, since its results are read only after it was
    // accepted.
    CAttachmentDlg dialog(m_context, &m_frame);
    for (const QString& name : names)
        dialog.AddName(name);
    // A dialog without its template is never shown and counts as cancelled. Both cases give
    // nullopt, which the caller can tell from an accepted list, even an empty one.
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
    // The view is null until setView is called, as it is made after the document; until then the
    // press does nothing.
    if (m_view)
        m_view->OnRecipientButton(CSearchEngineControl::kPressButton);
}
