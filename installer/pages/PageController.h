// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

class CStepBar;

// What the wizard pages ask of the controller: moving through the pages and starting the
// operations. The controller implements it; pages reach it through g_pMainWindow.
// UI thread only.
class PageController {
public:
    virtual ~PageController() = default;

    virtual void Next() = 0;
    virtual void Back() = 0;
    // Shows the interruption page, or finishes closing after an Exit during an operation.
    virtual void Cancel() = 0;
    // Closes the program, aborting a running operation first.
    virtual void Exit() = 0;
    // Stops the running operation; true when an extraction was running.
    virtual bool Abort() = 0;
    // "Start again" from the interruption page.
    virtual void RestartOperation() = 0;
    // 2 install, 8 repair, 4 uninstall.
    virtual void StartOperation(int operation) = 0;
    // Display name of the main package in the UI language.
    virtual QString GetProductName() const = 0;
    // The code of the UI language ("eng-us", ...); empty before one is chosen.
    virtual QString GetLanguageCode() const = 0;
    virtual QString GetDefaultTargetFolder() = 0;
    virtual void SetTargetFolder(const QString& path) = 0;
    // The licence file of the UI language (the configured default before one is chosen),
    // extracted into the product work folder: its path and its format (".txt", ".rtf").
    // False when the payload has none.
    virtual bool GetEulaPath(QString& path, QString& format) = 0;
};

// Operation modes of g_operationMode.
enum OperationMode : std::uint8_t {
    kModeNewerInstalled = 1,
    kModeInstall = 2,
    kModeUninstall = 4,
    kModeRepair = 8,
    kModeMaintenance = 12, // the product is installed and no choice is made yet
    kModeUnpack = 32,
};

// Process-wide state of the pages (UI thread): the controller, the mode the pages show (copied
// by CInstallerPage::CreatePage; the maintenance page stores the user's choice in it), whether
// a help popup is open, and the controller's step bar (may be null).
extern PageController* g_pMainWindow;
extern std::uint8_t g_operationMode;
extern bool g_bHelpPopupOpen;
extern CStepBar* g_pStepBar;
void SetMainWindow(PageController* controller);
