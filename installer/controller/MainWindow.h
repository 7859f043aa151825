// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/controller/ControllerServices.h"
#include "installer/controller/SilentMode.h"
#include "installer/controller/internal/WorkerSignals.h"
#include "installer/pages/PageController.h"
#include "installer/windows/Window.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class CConfiguration;
class CInstallerPage;
class CMsiEngine;
class CPayloadReader;
class CResourceManager;
class CSplashWnd;
class CStepBar;
class InstallRegistry;
class ProgramLauncher;
class WindowMessage;
struct CPackageInfo;
struct MsiPost;

// Busy state of the controller.
enum class ControllerState : int { Idle = 0, Running = 1, Aborting = 2, Closing = 3 };

// The installer's controller: owns every engine object, turns the payload, the configuration,
// the command line and what is installed into a mode, chooses the UI language, builds the page
// list and moves through it, and runs the install (on its worker, one package's files
// extracted ahead), the repair and the uninstall package by package with the custom-action
// programs around them.
//
// Its window is an invisible owner of the page windows that receives the posts of the package
// engine's driver, of the extraction worker and of its own worker; it is never shown. UI
// thread, except the worker's chain (see the .cpp).
class CMainWindow : public CWindow, public PageController {
public:
    explicit CMainWindow(ControllerServices services);
    ~CMainWindow() override;

    // The start-up sequence; the pages are shown, or the close is already posted.
    void Initialize();

    // PageController
    void Next() override;
    void Back() override;
    void Cancel() override;
    void Exit() override;
    bool Abort() override;
    void RestartOperation() override;
    void StartOperation(int operation) override;
    QString GetProductName() const override;
    QString GetLanguageCode() const override;
    QString GetDefaultTargetFolder() override;
    void SetTargetFolder(const QString& path) override;
    bool GetEulaPath(QString& path, QString& format) override;

    bool WindowProc(QEvent* event) override;

    // -1 when the user cancelled the language choice, else 0.
    int BuildPages(int mode);
    int ParseCommandLine();
    std::uint32_t DetermineLanguage();
    QString GetPackageDisplayName(const CPackageInfo& package, std::uint32_t lcid) const;
    // "<product work folder>" with a trailing "/"; empty before the configuration is loaded.
    const QString& GetProductWorkFolder() const { return m_productWorkFolder; }
    // The alert over the controller; 0 without showing anything when alerts are silent.
    int Alert(const QString& text, int type);
    // Starts the downloaded installer `path` with this installer's options and
    // /DISABLE="WEBUPDATE" and exits, once the file verifies with the trusted update key (the
    // machine setting InstallRegistry::ReadUpdateKey, else the key shipped in the payload).
    // False, with the file and its folder removed, when it does not verify or cannot start.
    bool RestartWithUpdate(const QString& path);

    CInstallerPage* GetCurrentPage() const;
    int GetCurrentPageIndex() const { return m_currentPage; }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CInstallerPage* GetPage(int index) const;
    std::uint8_t GetMode() const { return m_mode; }
    ControllerState GetState() const { return m_state; }
    std::uint32_t GetUiLanguage() const { return m_uiLanguage; }
    bool IsRebootNeeded() const { return m_rebootNeeded; }
    bool IsClosed() const { return m_closed; }
    CStepBar* GetStepBar() const { return m_stepBar.get(); }

private:
    // Start-up.
    bool loadConfiguration();
    bool loadInterface();
    bool checkAdministrator();
    bool checkProducts();
    int chooseLanguage();
    void applySilentMode();
    void appendPage(std::unique_ptr<CInstallerPage> page, bool shown, bool createNow, int mode);
    void applyLanguageLayout();
    void startupFailure();
    void close();
    void showPage(int from, int to);

    // Operations (MainWindowOperations.cpp).
    bool isInstallMode() const;
    void startRepair();
    void startUninstall();
    void installWorker();
    void runInstallChain();
    bool waitForPackage(int index, unsigned generation);
    void finishInstall();
    void ExtractNext();
    int InstallPackage();
    int RepairPackage();
    int UninstallPackage();
    void RunCommonPreActions();
    void RunCommonPostActions();
    void RunPackagePreActions(int index);
    void RunPackagePostActions(int index);
    void runPrograms(const QString& folder, const std::vector<QString>& programs);
    bool CopySelfToWorkFolder(bool overwrite);
    bool HasAutostart() const;
    void LaunchAutostart();
    void PromptReboot();
    void finish();
    void endAbortedOperation();
    void stopChain();
    void setPackageEvents();
    void noteRestart(quintptr wParam, const CPackageInfo* package);
    void handleDriverPost(WindowMessage& message);
    void handleRestartRequest(WindowMessage& message);
    QByteArray trustedUpdateKey() const;
    void handleExtraction(bool succeeded);
    void showFailure(quintptr result);
    void showEngineAlert(const MsiPost& post);
    void reportPackage(int index, int count);
    void reportPackageCount(int count);
    QString packageFolder(const CPackageInfo& package) const;
    QString logPath(const CPackageInfo& package) const;
    CPackageInfo* package(int index) const;
    int packageCount() const;
    QString programFile() const;

    ControllerServices m_services;
    SilentFlags m_silent;
    std::unique_ptr<CPayloadReader> m_reader;
    std::unique_ptr<CResourceManager> m_resources;
    std::unique_ptr<CConfiguration> m_configuration;
    std::unique_ptr<CMsiEngine> m_engine;
    std::unique_ptr<ProgramLauncher> m_launcher;
    std::unique_ptr<InstallRegistry> m_registry;
    std::unique_ptr<CStepBar> m_stepBar;
    std::unique_ptr<CSplashWnd> m_splash;
    std::vector<std::unique_ptr<CInstallerPage>> m_pages;

    QString m_productWorkFolder;
    QString m_targetFolder;
    QString m_installerExe;
    QString m_uninstallValue; // the value of option X
    std::uint32_t m_uiLanguage = 0;
    std::uint8_t m_mode = 0;
    int m_currentPage = 0;
    int m_exitCode = 0;
    bool m_closed = false;
    bool m_closePosted = false;

    // Shared with the worker.
    std::atomic<ControllerState> m_state{ControllerState::Idle};
    std::atomic<int> m_currentPackage{0};
    std::atomic<int> m_remainingExtractions{0};
    std::atomic<bool> m_extractionRunning{false};
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_rebootNeeded{false};
    std::atomic<bool> m_driverBusy{false};
    std::atomic<bool> m_abortEnded{false};
    // Bumped whenever a running chain must leave (failure, restart, close).
    std::atomic<unsigned> m_chainGeneration{0};
    controller::WorkerSignals m_signals;
    std::thread m_worker;
};
