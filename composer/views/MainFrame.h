// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/views/BitmapBar.h"
#include "composer/views/Commands.h"
#include "composer/views/DropTarget.h"
#include "composer/views/RecentFileList.h"
#include "message/document/StatusPane.h"
#include "message/document/TitleDisplay.h"
#include "message/document/WaitCursor.h"

#include <QMainWindow>
#include <QPointer>

#include <map>
#include <memory>

class CMMSController;
class CPhoneLink;
class CTitleBarHelper;
class CZintroApp;
class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;

// A window on the command route before the frame (the main view): it takes the commands it
// handles and answers their enable state.
class CommandReceiver {
public:
    virtual ~CommandReceiver() = default;
    // True when the command was handled.
    virtual bool OnCommand(unsigned id) = 0;
    // The command's state; nullopt when this receiver has no rule for it.
    virtual std::optional<bool> IsCommandEnabled(unsigned id) const = 0;

protected:
    CommandReceiver() = default;
    CommandReceiver(const CommandReceiver&) = default;
    CommandReceiver& operator=(const CommandReceiver&) = default;
};

// The composer's main window: the tool bar and the decorative side bar, the status bar with the
// message size, the menu and keys, the placement in the profile, the drop of a message file, and
// the commands that act on the active message document. UI thread only.
class CMainFrame : public QMainWindow, public DropHost, public StatusPane, public TitleDisplay, public WaitCursor {
    Q_OBJECT
public:
    static constexpr int kSizePaneWidth = 75;

    explicit CMainFrame(CZintroApp& app);
    ~CMainFrame() override;

    // Placement, bars, menu, status bar and drop target; false when a bar could not be made.
    bool Create();
    // The document, its phone link and the main view; each must outlive the frame or be taken
    // away first.
    void SetActiveDocument(CMMSController* document) { m_document = document; }
    CMMSController* GetActiveDocument() const { return m_document; }
    void SetPhoneLink(CPhoneLink* phoneLink) { m_phoneLink = phoneLink; }
    void SetView(QWidget* view, CommandReceiver* receiver);

    // The suite's title bar of this window, set up by the device support; from now on it shows
    // the document's name. Not owned.
    void AttachTitleBar(CTitleBarHelper* titleBar);

    // Carries out command `id` along the route: view, document, frame, application.
    void OnCommand(unsigned id);
    // Brings every menu item and tool-bar button up to date with the document.
    void UpdateCommands();
    // Grays or enables the Remove item of the Edit menu.
    void EnableDeleteCommand(bool enable);

    // Opens a message file dropped on the window or on the storyboard, asking to save first.
    void OpenDroppedFile(const QString& path);

    QAction* action(unsigned id) const;
    CBitmapBar& toolBar() { return m_toolBar; }
    CBitmapBar& sideBar() { return m_sideBar; }
    QLabel* sizePane() const { return m_sizePane; }
    const RecentFileList& recentFiles() const { return m_recentFiles; }
    void AddToRecentFiles(const QString& path);

    // StatusPane
    void showMessageSize(std::uint32_t bytes) override;
    // TitleDisplay
    void setDocumentTitle(const QString& title) override;
    void setTitleBarText(const QString& text) override;
    QString defaultTitle() const override;
    // WaitCursor
    void beginWait() override;
    void endWait() override;
    // DropHost
    Qt::DropAction dropFilesEnter(const DropNames& names, QRegion& accept) override;
    bool dropFiles(const DropNames& names, Qt::DropAction action) override;
    QStringList chooseFiles(const DropNames& names) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool CreateBars();
    void CreateToolbarButtons();
    void CreateMenu();
    void CreateAccelerators();
    void UpdateRecentFileMenu();
    CommandState commandState();
    bool isAvailable(unsigned id) const;
    void setCommandEnabled(unsigned id, bool enable);
    bool OnFrameCommand(unsigned id);
    bool OnDocumentCommand(unsigned id);
    void OnFileNew();
    void OnToolsOptions();
    // Copy, Cut and Paste: on the message when it has the focus, else on the focused field.
    void OnEditCommand(unsigned id);
    bool messageHasFocus() const;
    void OpenRecentFile(int index);
    void EditFocusWidget(unsigned id);
    QString messageExtension() const;
    QString commandPrompt(unsigned id, int part) const;

    CZintroApp& m_app;
    CBitmapBar m_sideBar{bargeometry::Orientation::Vertical};
    CBitmapBar m_toolBar{bargeometry::Orientation::Horizontal};
    QLabel* m_sizePane = nullptr;
    QHBoxLayout* m_columns = nullptr; // side bar, then the view
    std::unique_ptr<C_DropTarget> m_dropTarget;
    std::map<unsigned, QAction*> m_actions;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentPlaceholder = nullptr;
    std::vector<QAction*> m_recentActions;
    RecentFileList m_recentFiles;
    CTitleBarHelper* m_titleBar = nullptr;
    CMMSController* m_document = nullptr;
    CPhoneLink* m_phoneLink = nullptr;
    QPointer<QWidget> m_view;
    CommandReceiver* m_viewCommands = nullptr;
    int m_waitDepth = 0;
};
