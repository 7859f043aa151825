// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/document/EditingWindows.h"

#include <QSize>
#include <QString>

#include <functional>

class CMainFrame;
class CTimelineView;
class QDialog;
struct DialogContext;

// The windows that the document's editing operations open: the page editor and the attachment
// dialog over the main frame, and the frame's and the main view's commands. UI thread only.
class ComposerEditingWindows : public EditingWindows {
public:
    // `context` and `frame` must outlive this object. `runModal` shows a small dialog (the
    // application's runModal).
    ComposerEditingWindows(const DialogContext& context, CMainFrame& frame, std::function<int(QDialog&)> runModal);
    // The main view, made after the document that holds this object; it must outlive this
    // object or be taken away first.
    void setView(CTimelineView* view) { m_view = view; }

    bool editPage(CElement& page, CMMSController& document) override;
    void preview(const QString& mmsPath, QSize screen, CModuleHelper& player) override;
    std::optional<QStringList> chooseAttachments(const QStringList& names) override;
    void enableDeleteCommand(bool enable) override;
    void pressRecipientButton() override;

private:
    // The page editor picks its media in the composer's file dialog, whose preview plays them
    // with the document's engines.
    QString chooseMedia(CMMSController& document, const QString& filter, int initialFilter) const;

    const DialogContext& m_context;
    CMainFrame& m_frame;
    CTimelineView* m_view = nullptr;
    std::function<int(QDialog&)> m_runModal;
};
