// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

class ResourceChain;

// Shown at start-up when the suite cannot be used: offers to uninstall the composer or to fetch
// the suite. Built from the program's own dialog 310 and texts, since the suite's modules are
// not loaded yet. Ends with 1 when the uninstaller or the browser was started, 3 when that
// failed, and Cancel (2) otherwise.
class CModulesMissingDlg : public QDialog {
    Q_OBJECT
public:
    enum Control { kText = 311, kUninstall = 312, kDownload = 313, kCancel = 2 };
    enum Result { kStarted = 1, kCancelled = 2, kFailed = 3 };

    CModulesMissingDlg(const ResourceChain& programResources, const QString& programFolder,
                       QWidget* parent = nullptr);

    // The uninstaller that the uninstall button starts.
    const QString& uninstallerPath() const { return m_uninstaller; }

    void onUninstall();
    void onDownload();

private:
    const ResourceChain& m_resources;
    QString m_uninstaller;
};
