// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/app/DocumentTemplate.h"
#include "message/document/DocumentViews.h"

#include <memory>

class CMainFrame;
class CMMSController;
class CZintroApp;
class CTimelineView;
class ComposerFileDialogs;
class DialogChoosers;
struct DialogContext;

// The composer's single document template: the message document, the main frame and the main
// view, with the document's view services wired to them. UI thread only.
class MainDocumentTemplate : public DocumentTemplate, public DocumentViews {
public:
    explicit MainDocumentTemplate(CZintroApp& app);
    ~MainDocumentTemplate() override;

    // DocumentTemplate
    bool OpenNewFile() override;
    bool enginesReady() const override;
    void attachTitleBar(const QString& applicationTitle) override;
    void processCommandLine(const QString& text) override;
    QWidget* mainWindow() const override;

    // DocumentViews
    void updateAllViews(const QObject* sender, UpdateHint hint, CElement* object) override;
    void postDocumentChanged(UpdateHint hint) override;
    std::optional<ViewMessageFields> activeViewFields() const override;
    void addToRecentFiles(const QString& path) override;

    CMainFrame* frame() const { return m_frame.get(); }
    CMMSController* document() const { return m_document.get(); }
    CTimelineView* view() const { return m_view; }

private:
    CZintroApp& m_app;
    std::unique_ptr<DialogContext> m_dialogContext;
    // The dialog services outlive the document, which holds them.
    std::unique_ptr<ComposerFileDialogs> m_fileDialogs;
    std::unique_ptr<DialogChoosers> m_choosers;
    // The frame goes before the document: closing it may still ask the document.
    std::unique_ptr<CMMSController> m_document;
    std::unique_ptr<CMainFrame> m_frame;
    CTimelineView* m_view = nullptr; // owned by the frame
};
