// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/MainDocumentTemplate.h"

#include "composer/app/ZintroApp.h"
#include "composer/dialogs/DialogChoosers.h"
#include "composer/views/CommandLine.h"
#include "composer/views/ComposerFileDialogs.h"
#include "composer/views/MainFrame.h"
#include "composer/views/TimelineView.h"
#include "message/document/MMSController.h"


namespace {

// What the command line does to the document. Reading from a phone, sending and answering need
// the phone link and the document's answers, which are not there yet.
class DocumentCommandLine : public CommandLineTarget {
public:
    DocumentCommandLine(CZintroApp& app, CMMSController& document, CTimelineView* view)
        : m_app(app), m_document(document), m_view(view)
    {
    }

    void cleanTempFolder() override { m_app.CleanTempFolder(); }
    void openMessage(const QString& path) override { m_document.OpenMessage(path, false); }
    void readFromPhone(const QString&, const QString&, const QString&) override {}
    void sendMessage(const QString&) override {}
    bool messageHasSender() const override { return m_document.IsReceived(); }
    void setTargetPhone(const QString& phone) override { m_document.SetTargetDevice(phone); }
    void reply() override {}
    void replyAll() override {}
    void forward() override {}
    void addressView(const QString& argument) override
    {
        if (m_view && !argument.isEmpty())
            m_view->OnRecipientButton(CSearchEngineControl::kPressButton);
    }

private:
    CZintroApp& m_app;
    CMMSController& m_document;
    CTimelineView* m_view;
};

} // namespace

MainDocumentTemplate::MainDocumentTemplate(CZintroApp& app) : m_app(app) {}

MainDocumentTemplate::~MainDocumentTemplate()
{
    m_frame.reset();
}

bool MainDocumentTemplate::OpenNewFile()
{
    m_frame = std::make_unique<CMainFrame>(m_app);
    if (!m_frame->Create())
        return false;
    m_dialogContext = std::make_unique<DialogContext>(DialogContext::of(m_app));
    m_fileDialogs = std::make_unique<ComposerFileDialogs>(m_frame.get());
    m_choosers = std::make_unique<DialogChoosers>(*m_dialogContext, m_frame.get(),
                                                  [this](QDialog& dialog) { return m_app.runModal(dialog); });
    DocumentServices services;
    services.ui = &m_app;
    services.environment = &m_app;
    services.views = this;
    services.title = m_frame.get();
    services.status = m_frame.get();
    services.waitCursor = m_frame.get();
    services.fileDialogs = m_fileDialogs.get();
    services.choosers = m_choosers.get();
    m_document = std::make_unique<CMMSController>(services);
    m_view = new CTimelineView(m_app, *m_document);
    m_frame->SetActiveDocument(m_document.get());
    m_frame->SetView(m_view, m_view);
    if (!m_document->OnNewDocument())
        return false;
    m_document->SetTitle(QString());
    return true;
}

bool MainDocumentTemplate::enginesReady() const
{
    return m_document && m_document->IsEnginesReady();
}

void MainDocumentTemplate::attachTitleBar(const QString& applicationTitle)
{
    if (m_frame)
        m_frame->AttachTitleBar(applicationTitle);
}

void MainDocumentTemplate::processCommandLine(const QString& text)
{
    if (!m_document)
        return;
    DocumentCommandLine target(m_app, *m_document, m_view);
    ProcessCommandLine(text, target);
    m_frame->UpdateCommands();
}

QWidget* MainDocumentTemplate::mainWindow() const
{
    return m_frame.get();
}

void MainDocumentTemplate::updateAllViews(const QObject* sender, UpdateHint hint, CElement*)
{
    if (m_view && sender != m_view)
        m_view->OnUpdate(hint);
    if (m_frame)
        m_frame->UpdateCommands();
}

// No window of the composer handles the document-changed message, and on this desktop nothing
// outside the program can listen for it: there is nobody to tell.
void MainDocumentTemplate::postDocumentChanged(UpdateHint) {}

std::optional<ViewMessageFields> MainDocumentTemplate::activeViewFields() const
{
    if (!m_view)
        return std::nullopt;
    return m_view->GetMessageFields();
}

void MainDocumentTemplate::addToRecentFiles(const QString& path)
{
    if (m_frame)
        m_frame->AddToRecentFiles(path);
}
