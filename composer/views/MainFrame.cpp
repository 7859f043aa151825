// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/MainFrame.h"

#include "composer/app/ZintroApp.h"
#include "composer/dialogs/FileAssociationCommand.h"
#include "composer/dialogs/OptionsSheet.h"
#include "composer/views/MessageSizeText.h"
#include "composer/views/WindowPlacement.h"
#include "message/document/MMSController.h"
#include "message/phone/PhoneLink.h"
#include "message/smil/EditorCapability.h"
#include "message/smil/SmilBody.h"
#include "platform/resources/MenuTemplate.h"
#include "platform/suite/BitmapUtil.h"
#include "platform/suite/TitleBarHelper.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextEdit>

#include <algorithm>
#include <limits>

namespace {

// Language module
constexpr std::uint32_t kTemplateStrings = 128;
constexpr std::uint32_t kMenu = 128;
constexpr std::uint32_t kSizeKilobytes = 61217;
constexpr std::uint32_t kSizeBytes = 61218;
constexpr std::uint32_t kMessageExtension = 61247;
constexpr std::uint32_t kUntitled = 61443;
// Program resources
constexpr std::uint32_t kAccelerators = 128;
// Graphics module
constexpr std::uint32_t kToolBarBackground = 282;
constexpr std::uint32_t kToolBarHead = 283;
constexpr std::uint32_t kToolBarTail = 281;
constexpr std::uint32_t kToolBarEnd = 288;
constexpr std::uint32_t kSideBarBackground = 209;
constexpr std::uint32_t kSideBarTail = 213;
constexpr std::uint32_t kSideBarTailRtl = 280;
// The colour that the side bar's tail is transparent in.
constexpr std::uint32_t kSideBarKey = 0x010101;

constexpr unsigned kHelpMainWindow = 2000;

// One tool bar button: its command, the skin's bitmap for each of its four states, and the value
// given to AddSeparator after it. Table rows follow the order of the buttons on the bar.
struct ToolButton {
    unsigned command;
    std::uint32_t normal, pressed, hover, disabled;
    int separatorAfter;
};
constexpr ToolButton kToolButtons[] = {
    {cmd::kFileNew, 238, 237, 236, 235, 4},       {cmd::kFileOpen, 223, 225, 224, 219, 4},
    {cmd::kFileSave, 226, 221, 220, 222, 16},     {cmd::kMessageSend, 302, 304, 303, 305, 4},
    {cmd::kMessageReply, 230, 229, 228, 227, 4},  {cmd::kMessageForward, 234, 233, 232, 231, 16},
    {cmd::kMessagePreview, 250, 241, 240, 242, 0},
};
constexpr QPoint kButtonOffset(0, 4);

// Commands whose operations and windows exist; every other one stays disabled.
constexpr unsigned kAvailable[] = {
    cmd::kViewRefresh, cmd::kHelpContents, cmd::kFileNew, cmd::kFileOpen, cmd::kFileSave,
    cmd::kFileSaveAs, cmd::kEditCopy, cmd::kEditCut, cmd::kEditPaste, cmd::kEditRemove,
    cmd::kMessageSend, cmd::kMessageReply, cmd::kMessageReplyAll, cmd::kMessageForward,
    cmd::kToolsOptions, cmd::kAppAbout, cmd::kAppExit, cmd::kFileAssociation, cmd::kEditPage, cmd::kInsertPage,
    cmd::kFileSaveAttachments, cmd::kChooseLayout, cmd::kMessageClass, cmd::kMessagePreview,
};

// Only a file whose extension is exactly the message extension counts (".MMS" does not).
bool isMessageFile(const QString& name, const QString& extension)
{
    // The suffix is the text after the last dot, without the dot, so the dot is put back before
    // comparing. With the extension ".mms", "a.b.mms" gives "mms" and matches, while "mms" without
    // a dot has no suffix and is refused.
    const QString suffix = QFileInfo(name).suffix();
    return !suffix.isEmpty() && u'.' + suffix == extension;
}

// Both ends belong to the range; the distance from kRecentFile1 is the index in the recent list.
bool isRecentFile(unsigned id)
{
    return id >= cmd::kRecentFile1 && id <= cmd::kRecentFileLast;
}

} // namespace

CMainFrame::CMainFrame(CZintroApp& app) : m_app(app), m_recentFiles(app.profile())
{
    setObjectName(QStringLiteral("MainFrame"));
}

CMainFrame::~CMainFrame()
{
    // Focus moves while the children go; this part of the frame must not hear of it.
    disconnect(qApp, nullptr, this, nullptr);
    // The drop target is registered with this frame as both widget and host, so it has to go while
    // the frame is still whole.
    m_dropTarget.reset();
}

// Call once after construction and before SetView, which needs the column layout made here. False
// means that a bar could not load or be created, and the frame must not be used further.
bool CMainFrame::Create()
{
    if (g_bRightToLeft)
        setLayoutDirection(Qt::RightToLeft);
    setMinimumSize(WindowPlacement::kDefaultWidth, WindowPlacement::kDefaultHeight);
    // Without a profile there is no stored placement, and the frame keeps just its minimum size.
    if (const AppProfile* profile = m_app.profile())
        setGeometry(WindowPlacement::Load(*profile, WindowPlacement::currentScreens()));
    if (!CreateBars())
        return false;
    CreateMenu();
    CreateAccelerators();
    m_sizePane = new QLabel(this);
    m_sizePane->setFixedWidth(kSizePaneWidth);
    m_sizePane->setAlignment(Qt::AlignCenter);
    statusBar()->addPermanentWidget(m_sizePane);
    for (unsigned id : {cmd::kFileNew, cmd::kFileOpen, cmd::kFileSave})
        m_toolBar.SetButtonState(id, true);
    m_dropTarget = std::make_unique<C_DropTarget>();
    // Registered on the frame itself, which also answers the drops through its DropHost methods.
    m_dropTarget->Register(this, this);
    // Moving the focus can change which edit commands apply, because commandState looks at the
    // focused line edit. The destructor ends this connection before the children go.
    connect(qApp, &QApplication::focusChanged, this, &CMainFrame::UpdateCommands);
    return true;
}

bool CMainFrame::CreateBars()
{
    // The module that holds the tool bar's tail supplies all the bar and button bitmaps, so the
    // pictures come from a single skin.
    const ResourceModule* skin = m_app.resources().moduleWith(restype::kPng, kToolBarTail);
    if (!m_toolBar.LoadBitmaps(skin, kToolBarBackground, kToolBarHead, kToolBarTail, kToolBarEnd))
        return false;
    const std::uint32_t sideTail = g_bRightToLeft ? kSideBarTailRtl : kSideBarTail;
    if (!m_sideBar.LoadBitmaps(skin, kSideBarBackground, 0, sideTail, 0))
        return false;
    CKBitmapUtil tail;
    if (tail.KLoadBitmap(skin, kSideBarTail)) {
        const QRegion opaque = tail.BitmapToRegion(BitmapType::Loaded, 0, kSideBarKey);
        // The thickness is the part of the tail's width that the opaque area does not span. For
        // example, a tail 60 wide whose opaque area spans 45 gives 15. If the tail does not load,
        // the bar keeps the thickness it had.
        m_sideBar.SetThickness(tail.GetBitmapWidth() - opaque.boundingRect().width());
    }
    CreateToolbarButtons();

    auto* central = new QWidget(this);
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (!m_toolBar.Create(central, g_bRightToLeft) || !m_sideBar.Create(central, g_bRightToLeft))
        return false;
    // Buttons take the same route as menu entries, so the checks in OnCommand hold for both.
    connect(&m_toolBar, &CBitmapBar::command, this, &CMainFrame::OnCommand);
    rows->addWidget(&m_toolBar);
    m_columns = new QHBoxLayout;
    m_columns->setSpacing(0);
    m_columns->addWidget(&m_sideBar);
    // The stretch gives the columns all the height that the tool bar leaves.
    rows->addLayout(m_columns, 1);
    setCentralWidget(central);
    return true;
}

void CMainFrame::CreateToolbarButtons()
{
    const ResourceModule* skin = m_app.resources().moduleWith(restype::kPng, kToolBarTail);
    for (const ToolButton& b : kToolButtons) {
        // The pressed bitmap precedes the hover bitmap in this call; part 1 of the command's text
        // is the tooltip.
        m_toolBar.AddButton(b.command, skin, b.normal, 0, b.pressed, 0, commandPrompt(b.command, 1), b.hover,
                            b.disabled, kButtonOffset.x(), kButtonOffset.y());
        m_toolBar.AddSeparator(b.separatorAfter);
    }
}

void CMainFrame::SetView(QWidget* view, CommandReceiver* receiver)
{
    // The former view merely leaves the layout; it is not deleted here.
    if (m_view)
        m_columns->removeWidget(m_view);
    m_view = view;
    m_viewCommands = receiver;
    if (view)
        m_columns->addWidget(view, 1);
    // A new receiver may bring its own rules for commands, so the states are worked out again.
    UpdateCommands();
}

// The first part of the command's string is its status text, the second its tooltip.
QString CMainFrame::commandPrompt(unsigned id, int part) const
{
    // For "Opens a message\nOpen", part 0 is "Opens a message" and part 1 is "Open". A text
    // without a line break has an empty part 1.
    return m_app.text(id).section(u'\n', part, part);
}

QAction* CMainFrame::action(unsigned id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

// Makes one action per available command, then hangs these actions into the decoded menu. A
// missing or malformed menu leaves the actions in place, so their shortcuts still work.
void CMainFrame::CreateMenu()
{
    for (const unsigned id : kAvailable) {
        auto* created = new QAction(this);
        created->setStatusTip(commandPrompt(id, 0));
        connect(created, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_actions[id] = created;
        // An action attached to the window itself responds to its shortcut even if no menu
        // contains it.
        addAction(created);
    }
    const auto menuBytes = m_app.resources().data(restype::kMenu, kMenu);
    const auto menu = menuBytes ? MenuTemplate::decode(*menuBytes) : std::nullopt;
    if (!menu)
        return;
    // A std::function rather than auto, because the lambda calls itself for nested popups.
    const std::function<void(QMenu*, const std::vector<MenuItem>&)> fill = [&](QMenu* into,
                                                                             const std::vector<MenuItem>& items) {
        for (const MenuItem& item : items) {
            if (item.kind == MenuItem::Kind::Separator) {
                into->addSeparator();
            } else if (item.kind == MenuItem::Kind::Popup) {
                fill(into->addMenu(item.text), item.children);
            } else if (unsigned(item.id) == cmd::kRecentFile1) {
                // The template's entry for the first recent file becomes a disabled placeholder.
                // It shows while the list is empty and marks where UpdateRecentFileMenu inserts
                // the real entries.
                m_recentPlaceholder = into->addAction(item.text);
                m_recentPlaceholder->setEnabled(false);
            } else {
                QAction* entry = action(unsigned(item.id));
                if (!entry) {
                    // A command whose operation is not there yet: shown, never enabled.
                    entry = new QAction(this);
                    entry->setEnabled(false);
                    // Kept in the map so that a second menu entry with the same id shares the
                    // action. UpdateCommands keeps it disabled, as isAvailable refuses the id.
                    m_actions[unsigned(item.id)] = entry;
                }
                entry->setText(item.text);
                into->addAction(entry);
            }
        }
    };
    for (const MenuItem& popup : menu->items) {
        QMenu* created = menuBar()->addMenu(popup.text);
        fill(created, popup.children);
        // States are refreshed just before a menu opens, since not everything they depend on
        // announces its changes.
        connect(created, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
    }
    const QList<QAction*> popups = menuBar()->actions();
    // The first popup is taken as the one that holds the recent files.
    if (!popups.isEmpty())
        m_fileMenu = popups.front()->menu();
    UpdateRecentFileMenu();
}

void CMainFrame::CreateAccelerators()
{
    const auto bytes = m_app.resources().data(restype::kAccelerator, kAccelerators);
    const auto table = bytes ? AcceleratorTable::decode(*bytes) : std::nullopt;
    if (!table)
        return;
    // Keys are gathered per command first because setShortcuts replaces the whole list. Two table
    // entries for one command would otherwise leave just the later one.
    std::map<unsigned, QList<QKeySequence>> keys;
    for (const AcceleratorTable::Entry& entry : table->entries)
        keys[unsigned(entry.id)] << QKeySequence(entry.keys, QKeySequence::PortableText);
    // F1 asks for the window's help, as every window does.
    keys[cmd::kHelpContents] << QKeySequence(Qt::Key_F1);
    // Looping after CreateMenu matters: ids without an action by then are skipped.
    for (const auto& [id, sequences] : keys)
        if (QAction* bound = action(id)) {
            bound->setShortcuts(sequences);
            bound->setShortcutContext(Qt::WindowShortcut);
        }
}

void CMainFrame::AttachTitleBar(CTitleBarHelper* titleBar)
{
    // Stored before the title is set again, so a title that the document sends back to the frame
    // finds the new bar.
    m_titleBar = titleBar;
    if (m_document)
        m_document->SetTitle(m_document->GetTitle());
    if (m_titleBar)
        m_titleBar->Update();
}

bool CMainFrame::isAvailable(unsigned id) const
{
    // Recent file ids are not in the table, but they count as available through their range.
    return std::find(std::begin(kAvailable), std::end(kAvailable), id) != std::end(kAvailable)
           || isRecentFile(id);
}

// Takes a snapshot of what the command rules depend on. Without a document the defaults stand.
CommandState CMainFrame::commandState()
{
    CommandState s;
    if (!m_document)
        return s;
    s.hasDocument = true;
    s.modified = m_document->IsModified();
    s.hasMedia = !m_document->HasNoMedia();
    s.hasSender = m_document->HasSender();
    s.canSend = m_document->CanSend();
    s.hasSelection = m_document->HasSelection();
    s.selectedPageIsContainer = m_document->CanCopySelection();
    s.stripHasFocus = m_document->HasStripFocus();
    const QWidget* focus = QApplication::focusWidget();
    // Any focused line edit counts here, not one particular field.
    if (const auto* line = qobject_cast<const QLineEdit*>(focus))
        s.subjectHasSelection = line->hasSelectedText();
    const CEditorCapability& capability = CEditorCapability::Current();
    s.pageCount = m_document->GetBody() ? m_document->GetBody()->GetCount() : 0;
    s.maxPages = capability.GetMaxPages();
    // A negative limit becomes 0 before the cast; -1 would otherwise turn into 4294967295.
    s.maxSize = std::uint32_t(std::max(0, capability.GetMaxMessageSize()));
    // The estimate is capped rather than cut: 5000000000 becomes 4294967295, where a plain cast
    // would give 705032704 and could pass for a size within the limit.
    s.estimatedSize = std::uint32_t(std::min<std::uint64_t>(m_document->EstimateMessageSize(),
                                                            std::numeric_limits<std::uint32_t>::max()));
    return s;
}

// Sets the menu action and the tool bar button together, so that the two do not drift apart. An id
// without an action goes to the tool bar alone.
void CMainFrame::setCommandEnabled(unsigned id, bool enable)
{
    if (QAction* entry = action(id))
        entry->setEnabled(enable);
    m_toolBar.SetButtonState(id, enable);
}

// The state is read once for the whole pass. Unavailable commands stay off whatever the rules say;
// otherwise the view's rule wins over the general one. A command with neither keeps its action's
// state, which is copied to the tool bar.
void CMainFrame::UpdateCommands()
{
    const CommandState state = commandState();
    for (const auto& [id, entry] : m_actions) {
        const std::optional<bool> viewRule = m_viewCommands ? m_viewCommands->IsCommandEnabled(id) : std::nullopt;
        const std::optional<bool> rule = viewRule ? viewRule : IsCommandEnabled(id, state);
        if (!isAvailable(id))
            setCommandEnabled(id, false);
        else if (rule)
            setCommandEnabled(id, *rule);
        else
            m_toolBar.SetButtonState(id, entry->isEnabled());
    }
    // Rebuilds the recent entries as well, so pointers to those actions must not be kept across
    // this call.
    UpdateRecentFileMenu();
}

void CMainFrame::EnableDeleteCommand(bool enable)
{
    // Changes the action alone, and only until the next UpdateCommands in which a rule decides
    // this command.
    if (QAction* remove = action(cmd::kEditRemove))
        remove->setEnabled(enable && isAvailable(cmd::kEditRemove));
}

// Central route for menu, tool bar, shortcuts and command line. A recent file is handled first,
// then an unavailable id is dropped; the rest is offered to the view, the frame and finally the
// application. The states are refreshed afterwards, except for a dropped id.
void CMainFrame::OnCommand(unsigned id)
{
    if (isRecentFile(id)) {
        OpenRecentFile(int(id - cmd::kRecentFile1));
    } else if (!isAvailable(id)) {
        return;
    } else if (!(m_viewCommands && m_viewCommands->OnCommand(id)) && !OnFrameCommand(id)) {
        if (id == cmd::kAppAbout)
            m_app.OnAppAbout();
        else if (id == cmd::kFileAssociation)
            OnFileAssociation(m_app, this);
    }
    UpdateCommands();
}

// True means that the command is dealt with, even when nothing happened for want of a document or
// phone link. False hands the id back to OnCommand, which is how kAppAbout reaches the
// application.
bool CMainFrame::OnFrameCommand(unsigned id)
{
    switch (id) {
    case cmd::kViewRefresh:
        // The null sender makes sure that the view is refreshed too.
        if (m_document)
            m_document->NotifyViews(nullptr, UpdateHint::Refresh, nullptr);
        return true;
    case cmd::kHelpContents:
        m_app.WinHelp(kHelpMainWindow);
        return true;
    case cmd::kFileNew:
        OnFileNew();
        return true;
    case cmd::kMessageSend:
        if (m_phoneLink)
            m_phoneLink->SendToPhone();
        return true;
    case cmd::kMessageReply:
    case cmd::kMessageReplyAll:
        if (m_document)
            m_document->MakeReply(id == cmd::kMessageReplyAll);
        return true;
    case cmd::kMessageForward:
        if (m_document)
            m_document->MakeForward();
        return true;
    case cmd::kToolsOptions:
        OnToolsOptions();
        return true;
    case cmd::kEditRemove:
        if (m_document)
            m_document->DeleteSelection();
        return true;
    case cmd::kEditCopy:
    case cmd::kEditCut:
    case cmd::kEditPaste:
        OnEditCommand(id);
        return true;
    case cmd::kAppExit:
        // Goes through closeEvent, so the exit can still be cancelled at the question about
        // saving.
        close();
        return true;
    default:
        // The test guards OnDocumentCommand, which uses the document without checking it.
        return m_document && OnDocumentCommand(id);
    }
}

// The commands that open the document's editing windows.
bool CMainFrame::OnDocumentCommand(unsigned id)
{
    switch (id) {
    case cmd::kEditPage:
        m_document->EditSelectedPage();
        return true;
    case cmd::kInsertPage:
        // No page is passed, in contrast to kEditPage, which works on the selected one.
        m_document->EditPage(nullptr);
        return true;
    case cmd::kFileSaveAttachments:
        m_document->ExportAttachments();
        return true;
    case cmd::kChooseLayout:
        m_document->OnChooseLayout();
        return true;
    case cmd::kMessageClass:
        m_document->ChooseMessageClass();
        return true;
    case cmd::kMessagePreview:
        m_document->Preview();
        return true;
    default:
        return false;
    }
}

void CMainFrame::OnFileNew()
{
    // A false from SaveModified means the present message must be kept, so nothing is reset.
    if (!m_document || !m_document->SaveModified())
        return;
    m_document->OnNewDocument();
    m_document->SetTitle(QString());
}

void CMainFrame::OnToolsOptions()
{
    // A sound or video may take at most what is left below the class limit.
    const std::uint64_t remaining = m_document ? m_document->GetRemainingBytes() : 0;
    COptionsSheet sheet(COptionsSheet::kCaption, this, 0);
    // The remaining bytes are 64 bits wide and the sheet takes 32, so larger values are capped
    // instead of wrapping round. Without a document the limit is 0.
    sheet.SetSizeLimit(std::uint32_t(std::min<std::uint64_t>(remaining, std::numeric_limits<std::uint32_t>::max())));
    sheet.DoModal();
}

// The message has the focus when the storyboard strip has it with a page selected.
bool CMainFrame::messageHasFocus() const
{
    return m_document && m_document->CanCopySelection() && m_document->HasStripFocus();
}

void CMainFrame::OnEditCommand(unsigned id)
{
    // Copy, cut and paste act on the whole selected page when the strip has the focus, and on text
    // otherwise. Both conditions of messageHasFocus count: with the strip focused but no page to
    // copy, the command goes to the focused field.
    if (!messageHasFocus())
        EditFocusWidget(id);
    else if (id == cmd::kEditPaste)
        m_document->OnEditPaste();
    else
        m_document->CopyToClipboard(id == cmd::kEditCut);
}

// The clipboard commands of the text field that has the focus.
void CMainFrame::EditFocusWidget(unsigned id)
{
    // A generic lambda, because QLineEdit and QTextEdit have these three methods but no common
    // base that declares them. Any id other than copy and cut pastes, so callers must pass just
    // the three edit commands.
    const auto apply = [id](auto* field) {
        if (id == cmd::kEditCopy)
            field->copy();
        else if (id == cmd::kEditCut)
            field->cut();
        else
            field->paste();
    };
    // With the focus in any other kind of widget, or nowhere, the command does nothing.
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        apply(line);
    else if (auto* text = qobject_cast<QTextEdit*>(focus))
        apply(text);
}

void CMainFrame::OpenRecentFile(int index)
{
    // The index is checked before SaveModified, so an id beyond the list asks the user nothing.
    // With 3 files, indexes 0 to 2 pass.
    if (!m_document || index >= int(m_recentFiles.files().size()) || !m_document->SaveModified())
        return;
    // A copy, not a reference, because opening may change the recent list while the path is still
    // in use.
    const QString path = m_recentFiles.files()[index];
    // A file that cannot be opened leaves the list, so it is not offered again.
    if (!m_document->OnOpenDocument(path))
        m_recentFiles.remove(index);
    m_document->SetTitle(m_document->GetSubject());
}

void CMainFrame::AddToRecentFiles(const QString& path)
{
    m_recentFiles.add(path);
    UpdateRecentFileMenu();
}

// Deletes the old entries and builds new ones from the list. It does nothing until CreateMenu has
// found both the first popup and the placeholder.
void CMainFrame::UpdateRecentFileMenu()
{
    if (!m_fileMenu || !m_recentPlaceholder)
        return;
    // Deleting an action also takes it out of the menu.
    for (QAction* old : m_recentActions)
        delete old;
    m_recentActions.clear();
    const QStringList& files = m_recentFiles.files();
    m_recentPlaceholder->setVisible(files.isEmpty());
    for (int i = 0; i < int(files.size()); ++i) {
        auto* entry = new QAction(RecentFileList::menuText(i, files[i]), m_fileMenu);
        entry->setStatusTip(files[i]);
        // The entry stores its position, not its path: the third file, i = 2, sends kRecentFile1 +
        // 2. The entries therefore have to be rebuilt whenever the list changes, or they would
        // open the wrong file.
        connect(entry, &QAction::triggered, this, [this, i] { OnCommand(cmd::kRecentFile1 + unsigned(i)); });
        // Each entry goes directly before the placeholder, which keeps the list's order.
        m_fileMenu->insertAction(m_recentPlaceholder, entry);
        m_recentActions.push_back(entry);
    }
}

void CMainFrame::showMessageSize(std::uint32_t bytes)
{
    // The pane does not exist until Create has run; sizes reported earlier are dropped.
    if (m_sizePane)
        m_sizePane->setText(MessageSizeText(bytes, m_app.text(kSizeKilobytes), m_app.text(kSizeBytes)));
}

void CMainFrame::setDocumentTitle(const QString& title)
{
    // Without the title bar the frame shows the document's title itself.
    if (m_titleBar && !m_titleBar->title().isEmpty())
        return;
    // Reached when no bar is attached or the attached one has an empty title; otherwise the window
    // title is left alone.
    setWindowTitle(title);
}

void CMainFrame::setTitleBarText(const QString& text)
{
    // Without a bar the text is dropped, not stored for later.
    if (m_titleBar)
        m_titleBar->SetFilename(text, true);
}

QString CMainFrame::defaultTitle() const
{
    // The name is the second line of the template text: "A\nB\nC" gives "B". If that part is
    // empty, the general untitled text is used.
    const QString name = m_app.text(kTemplateStrings).section(u'\n', 1, 1);
    return name.isEmpty() ? m_app.text(kUntitled) : name;
}

void CMainFrame::beginWait()
{
    // Waits may nest. Qt stacks override cursors, so only the outermost call sets one: two calls
    // of beginWait need two of endWait before the cursor returns.
    if (m_waitDepth++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CMainFrame::endWait()
{
    // A surplus call is ignored; the depth stays at 0 and no override cursor set elsewhere is
    // taken away.
    if (m_waitDepth > 0 && --m_waitDepth == 0)
        QApplication::restoreOverrideCursor();
}

QString CMainFrame::messageExtension() const
{
    return m_app.text(kMessageExtension);
}

Qt::DropAction CMainFrame::dropFilesEnter(const DropNames& names, QRegion& accept)
{
    // Named contents are refused here, whatever their extensions; the frame takes files that have
    // a path.
    if (names.format != DropNames::Format::ShellFiles)
        return Qt::IgnoreAction;
    const QString extension = messageExtension();
    if (std::none_of(names.names.begin(), names.names.end(),
                     [&](const QString& name) { return isMessageFile(name, extension); }))
        return Qt::IgnoreAction;
    // The whole frame becomes the drop area, in its own coordinates.
    accept += rect();
    return Qt::CopyAction;
}

bool CMainFrame::dropFiles(const DropNames& names, Qt::DropAction)
{
    if (names.format != DropNames::Format::ShellFiles)
        return false;
    const QString extension = messageExtension();
    // The first message file in the offered order is opened and the others are ignored, since the
    // frame shows one document.
    const auto found = std::find_if(names.names.begin(), names.names.end(),
                                    [&](const QString& name) { return isMessageFile(name, extension); });
    if (found == names.names.end())
        return false;
    // After the drag has ended: opening may ask whether to save.
    QMetaObject::invokeMethod(this, [this, path = *found] { OpenDroppedFile(path); }, Qt::QueuedConnection);
    return true;
}

QStringList CMainFrame::chooseFiles(const DropNames& names)
{
    const QString extension = messageExtension();
    // Gives one name at most, the first match; an empty list means that nothing is to be written.
    for (const QString& name : names.names)
        if (isMessageFile(name, extension))
            return {name};
    return {};
}

void CMainFrame::OpenDroppedFile(const QString& path)
{
    // If SaveModified returns false, the file is not opened and the present message stays.
    if (m_document && m_document->SaveModified())
        m_document->OpenMessage(path, false);
    UpdateCommands();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Written before the question, so a cancelled close has still stored the placement.
    if (const AppProfile* profile = m_app.profile())
        WindowPlacement::Save(*profile, geometry(), isMaximized(), isMinimized());
    // Ignoring the event keeps the window open when SaveModified returns false.
    if (m_document && !m_document->SaveModified()) {
        event->ignore();
        return;
    }
    event->accept();
}
