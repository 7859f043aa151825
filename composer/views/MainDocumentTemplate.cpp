// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/MainDocumentTemplate.h"

#include "composer/app/TitleBar.h"
#include "composer/app/ZintroApp.h"
#include "composer/dialogs/DialogChoosers.h"
#include "composer/dialogs/SendProgressDlg.h"
#include "composer/views/CommandLine.h"
#include "composer/views/ComposerEditingWindows.h"
#include "composer/views/ComposerFileDialogs.h"
#include "composer/views/FrameStripHost.h"
#include "composer/views/MainFrame.h"
#include "composer/views/TimelineView.h"
#include "message/document/MMSController.h"
#include "message/phone/ConnectivityLoader.h"
#include "message/phone/PhoneLink.h"


namespace {

// What the command line does to the document: answers run as the frame's commands do.
class DocumentCommandLine : public CommandLineTarget {
public:
    DocumentCommandLine(CZintroApp& app, CMMSController& document, CPhoneLink& phoneLink, CMainFrame& frame)
        : m_app(app), m_document(document), m_phoneLink(phoneLink), m_frame(frame)
    {
    }

    void cleanTempFolder() override { m_app.CleanTempFolder(); }
    void openMessage(const QString& path) override { m_document.OpenMessage(path, false); }
    void readFromPhone(const QString& item, const QString& phone, const QString& folder) override
    {
        m_phoneLink.ReadFromPhoneFolder(item, phone, folder);
    }
    void sendMessage(const QString& phone) override { m_phoneLink.SendToDevice(phone); }
    bool messageHasSender() const override { return m_document.HasSender(); }
    void setTargetPhone(const QString& phone) override { m_document.SetTargetDevice(phone); }
    // The three answers go through OnCommand, so the view may take them first, exactly as when
    // chosen from the menu.
    void reply() override { m_frame.OnCommand(cmd::kMessageReply); }
    void replyAll() override { m_frame.OnCommand(cmd::kMessageReplyAll); }
    void forward() override { m_frame.OnCommand(cmd::kMessageForward); }
    // The argument's text is not passed on; only whether there is one decides the flag.
    void addressView(const QString& argument) override { m_document.FocusAddressView(!argument.isEmpty()); }

private:
    CZintroApp& m_app;
    CMMSController& m_document;
    CPhoneLink& m_phoneLink;
    CMainFrame& m_frame;
};

} // namespace

MainDocumentTemplate::MainDocumentTemplate(CZintroApp& app) : m_app(app) {}

MainDocumentTemplate::~MainDocumentTemplate()
{
    // Destroys the frame, and with it the view and its strips, while the strip host, phone link
    // and document are all still alive.
    m_frame.reset();
}

// Builds the parts in the order of their dependencies: frame, dialogs and editing windows, phone
// link, document, view, strip host. A false result leaves the parts built so far in place; they go
// with the template.
bool MainDocumentTemplate::OpenNewFile()
{
    m_frame = std::make_unique<CMainFrame>(m_app);
    if (!m_frame->Create())
        return false;
    m_dialogContext = std::make_unique<DialogContext>(DialogContext::of(m_app));
    m_fileDialogs = std::make_unique<ComposerFileDialogs>(m_frame.get());
    m_choosers = std::make_unique<DialogChoosers>(*m_dialogContext, m_frame.get(),
                                                  [this](QDialog& dialog) { return m_app.runModal(dialog); });
    m_editing = std::make_unique<ComposerEditingWindows>(*m_dialogContext, *m_frame,
                                                         [this](QDialog& dialog) { return m_app.runModal(dialog); });
    // The phone link is made before the document, whose services point to it, and learns of the
    // document through setDocument below. That breaks the circle between the two.
    m_phoneLink = std::make_unique<CPhoneLink>(ConnectivityLoader::instance(),
                                               CPhoneLink::Services{&m_app, &m_app, this, m_frame.get()},
                                               m_app.GetManufacturer());
    DocumentServices services;
    services.ui = &m_app;
    services.environment = &m_app;
    services.views = this;
    services.title = m_frame.get();
    services.status = m_frame.get();
    services.waitCursor = m_frame.get();
    services.fileDialogs = m_fileDialogs.get();
    services.choosers = m_choosers.get();
    services.editing = m_editing.get();
    services.phone = m_phoneLink.get();
    services.clipboard = &m_clipboard;
    services.conversion = &m_conversion;
    // Whatever the services point to has to exist by now and must outlive the document, which the
    // order of the members ensures.
    m_document = std::make_unique<CMMSController>(services);
    m_phoneLink->setDocument(m_document.get());
    m_view = new CTimelineView(m_app, *m_document);
    m_editing->setView(m_view);
    m_frame->SetActiveDocument(m_document.get());
    m_frame->SetPhoneLink(m_phoneLink.get());
    // The one view serves as both the widget to lay out and the first receiver of commands. Adding
    // it to the frame's layout also gives it a parent that deletes it.
    m_frame->SetView(m_view, m_view);
    m_stripHost = std::make_unique<FrameStripHost>(m_app, *m_frame);
    // The strips reach the document through the frame, so SetActiveDocument has to come before
    // this.
    m_view->AttachTimeline(*m_stripHost);
    // Started last, because updateAllViews drops notices to the view while m_view is null.
    if (!m_document->OnNewDocument())
        return false;
    m_document->SetTitle(QString());
    return true;
}

// The phone-model database counts among the document's engines: without it nothing can be sent.
bool MainDocumentTemplate::enginesReady() const
{
    // Before OpenNewFile has made both objects this is false, not an error.
    return m_document && m_document->IsEnginesReady() && m_phoneLink && m_phoneLink->isDatabaseReady();
}

void MainDocumentTemplate::attachTitleBar(const QString& applicationTitle)
{
    // A document implies a phone link, since OpenNewFile creates the link first; testing the
    // document is enough for both.
    if (!m_frame || !m_document)
        return;
    // The phone link takes ownership of the title bar. The frame gets a plain pointer to it below,
    // so the link has to outlive the frame's use of it.
    m_phoneLink->InitDeviceSupport(applicationTitle, m_frame.get(), std::make_unique<CTitleBar>(),
                                   m_document->GetTitle());
    m_frame->AttachTitleBar(m_phoneLink->titleBar());
}

void MainDocumentTemplate::processCommandLine(const QString& text)
{
    if (!m_document)
        return;
    DocumentCommandLine target(m_app, *m_document, *m_phoneLink, *m_frame);
    ProcessCommandLine(text, target);
    // Several of the target's answers call the document or phone link directly and bypass
    // OnCommand, which would otherwise refresh the command states.
    m_frame->UpdateCommands();
}

QWidget* MainDocumentTemplate::mainWindow() const
{
    return m_frame.get();
}

void MainDocumentTemplate::updateAllViews(const QObject* sender, UpdateHint hint, CElement*)
{
    // A view that reports its own change is not told of it again; a null sender reaches the view.
    if (m_view && sender != m_view)
        m_view->OnUpdate(hint);
    // The commands are refreshed whoever the sender is, since a change made in the view can alter
    // them too.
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

// The device chooser is made while the frame is disabled, so it starts enabled itself.
void MainDocumentTemplate::setMainWindowEnabled(bool enabled)
{
    if (!m_frame)
        return;
    m_frame->setEnabled(enabled);
    if (!enabled)
        return;
    // Disabling a window can hand activation to another one, so the frame is brought back to the
    // front once it is enabled.
    m_frame->raise();
    m_frame->activateWindow();
}

bool MainDocumentTemplate::hasRecipients() const
{
    const std::optional<ViewMessageFields> fields = activeViewFields();
    // One filled field is enough: an empty To with a filled Cc counts as having recipients.
    // Without a view there are none.
    return fields && !(fields->to.isEmpty() && fields->cc.isEmpty());
}

void MainDocumentTemplate::pressRecipientButton()
{
    if (m_editing)
        m_editing->pressRecipientButton();
}

void MainDocumentTemplate::runSendDialog(const QString& deviceId, const QString& filePath)
{
    // The dialog lives on the stack and DoModal blocks, so the device and file have to be set
    // before it runs.
    CSendProgressDlg dialog(SendDialogContext::fromApplication(), m_frame.get());
    dialog.SetDeviceId(deviceId);
    dialog.SetFilePath(filePath);
    dialog.DoModal();
}
