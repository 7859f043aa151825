// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/app/ComposerClipboard.h"
#include "composer/app/DocumentTemplate.h"
#include "composer/dialogs/ComposerConversionUi.h"
#include "message/document/DocumentViews.h"
#include "message/phone/PhoneLinkWindows.h"

#include <memory>

class CMainFrame;
class ComposerEditingWindows;
class CMMSController;
class CPhoneLink;
class CZintroApp;
class CTimelineView;
class ComposerFileDialogs;
class DialogChoosers;
class FrameStripHost;
struct DialogContext;

// The composer's single document template: the message document with its phone link, the main
// frame and the main view, with the document's services wired to them. UI thread only.
class MainDocumentTemplate : public DocumentTemplate, public DocumentViews, public PhoneLinkWindows {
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

    // PhoneLinkWindows
    void setMainWindowEnabled(bool enabled) override;
    bool hasRecipients() const override;
    void pressRecipientButton() override;
    void runSendDialog(const QString& deviceId, const QString& filePath) override;

    CMainFrame* frame() const { return m_frame.get(); }
    CMMSController* document() const { return m_document.get(); }
    CTimelineView* view() const { return m_view; }
    CPhoneLink* phoneLink() const { return m_phoneLink.get(); }

private:
    CZintroApp& m_app;
    std::unique_ptr<DialogContext> m_dialogContext;
    // The document's services outlive it.
    std::unique_ptr<ComposerFileDialogs> m_fileDialogs;
    std::unique_ptr<DialogChoosers> m_choosers;
    std::unique_ptr<ComposerEditingWindows> m_editing;
    ComposerClipboard m_clipboard;
    ComposerConversionUi m_conversion;
    std::unique_ptr<CPhoneLink> m_phoneLink;
    // The strips' host outlives the frame, whose view holds the strips.
    std::unique_ptr<FrameStripHost> m_stripHost;
    // The frame goes before the document: closing it may still ask the document.
    std::unique_ptr<CMMSController> m_document;
    std::unique_ptr<CMainFrame> m_frame;
    CTimelineView* m_view = nullptr; // owned by the frame
};
