// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/phones/PhoneFolders.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CCSDWrapperListener;
class DeviceChooserDlg;
class QDialog;
class QFileSystemWatcher;
class QWidget;

// The suite's device selection: which of the connected phones (see platform/phones) the program
// uses. It watches the phones coming and going and tells its listeners; a phone is selected
// silently when that is unambiguous, otherwise the user picks one in a chooser.
// UI thread only.
class CCSDWrapper {
public:
    CCSDWrapper();
    ~CCSDWrapper();
    CCSDWrapper(const CCSDWrapper&) = delete;
    CCSDWrapper& operator=(const CCSDWrapper&) = delete;

    // Starts watching the phones; the phones already connected are reported once the event loop
    // runs, so listeners added right after hear of them. `mainWindow` owns the chooser.
    void Initialize(QWidget* mainWindow);
    // 0: a phone is selected only when asked for; otherwise a supported phone that is connected
    // while none is selected is taken at once.
    void SetSelectionMode(int mode);
    // The supported models, joined by ";", compared without regard to case.
    void SetSupportedDevices(const QString& models);
    // Whether the chooser leaves out the phones of unsupported models (otherwise it shows them,
    // not selectable).
    void SetHideUnsupported(bool hide);
    // Not owned; each listener must outlive the selection.
    void AddListener(CCSDWrapperListener* listener);

    // With `silent`, keeps the selected phone while it is connected, else takes the one
    // supported phone when there is exactly one, and asks nothing; without, the user chooses in
    // a dialog. The chosen phone's index among the connected phones, negative when none.
    int SelectDevice(int silent);
    int GetSupportedDeviceCount() const;

    // Looks at the connected phones again and tells the listeners what changed; the watcher
    // calls it on every change under the phone folder.
    void Refresh();

    // Runs the chooser; tests answer it without showing it. Empty: exec().
    void setChooserRunner(std::function<int(QDialog&)> runner) { m_runChooser = std::move(runner); }
    const QString& selectedDevice() const { return m_selected; }

private:
    bool isSupported(const QString& model) const;
    std::vector<phonefolders::ConnectedPhone> supportedPhones() const;
    int indexOf(const QString& deviceId) const;
    void select(const phonefolders::ConnectedPhone& phone);
    void watchPhoneFolders();
    int runChooser();

    QPointer<QWidget> m_mainWindow;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    QPointer<DeviceChooserDlg> m_chooser;
    std::function<int(QDialog&)> m_runChooser;
    std::vector<CCSDWrapperListener*> m_listeners;
    std::vector<phonefolders::ConnectedPhone> m_connected;
    QStringList m_supported;
    QString m_selected;
    int m_selectionMode = 0;
    bool m_hideUnsupported = false;
};
