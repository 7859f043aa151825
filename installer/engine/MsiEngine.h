// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/config/ConfigurationTypes.h"
#include "installer/engine/MsiMessages.h"
#include "installer/engine/ProgressPhaseWeights.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class CConfiguration;
struct CPackageInfo;

namespace msi {
class PackageEngine;
}

// Hands a post to the owner window. Called on the driver's worker and on the engine's thread;
// the owner must pass each post on to its UI thread, in order, as a posted message would.
using MsiOwner = std::function<void(const MsiPost&)>;

// One installed product of an upgrade code.
struct RelatedProduct {
    QString installedProductName;
    QString productCode;
    QString versionString;
};

// The installer's driver of the package-install engine: decides from the installed products
// what the installer is to do, prunes the package list, checks required and blocking products,
// and runs one install, repair or uninstall at a time on its own worker thread with the
// engine's UI routed through its handler: progress becomes positions on one bar, errors and
// warnings become alerts that the owner's UI thread answers.
//
// The Start operations return at once; the result arrives as a post (UM_MSI_*_DONE with wParam
// 1 for a needed restart, or UM_MSI_*_FAILED with the engine result). A new operation may only
// start after the previous one has reported.
class CMsiEngine {
public:
    explicit CMsiEngine(MsiOwner owner);
    // For tests: drive an engine over another data folder.
    CMsiEngine(MsiOwner owner, std::unique_ptr<msi::PackageEngine> engine);
    ~CMsiEngine();
    CMsiEngine(const CMsiEngine&) = delete;
    CMsiEngine& operator=(const CMsiEngine&) = delete;

    // Stops the worker: a running operation is cancelled (and rolls back), a pending alert is
    // answered 0, and the worker is joined.
    void Shutdown();

    void StartInstall(const QString& packagePath, const QString& targetFolder, const QString& installerFolder,
                      const QString& installerFileName, const QString& options, const QString& transform,
                      const QString& logPath);
    void StartRepair(const QString& productCode, const QString& reinstallMode, const QString& installerFolder,
                     const QString& installerFileName, const QString& logPath);
    void StartUninstall(const QString& productCode, const QString& installerFolder, const QString& installerFileName,
                        const QString& logPath);

    void RequestCancel() { m_cancel = true; }
    bool GetCancelFlag() const { return m_cancel; }
    void ClearCancelFlag() { m_cancel = false; }
    void SetLogging(const LogMode& mode);

    // InstallStateFlags: 0 without a main package; 1 newer installed; 2 install; 4 same version
    // under another product code; 12 the very product installed.
    int GetInstallState(CConfiguration& configuration);
    // True when at least one product of the upgrade code is installed.
    bool EnumRelatedProducts(const QString& upgradeCode, std::vector<RelatedProduct>& records) const;
    // -2 nothing of the package's upgrade code installed; else CompareVersions(installed, package):
    // -1 the installed one is newer, 0 the same, 1 older (the first related product counts).
    int CompareInstalledVersion(const CPackageInfo& package);

    // Each removes packages (never the main package) and returns how many.
    int PruneForTargetSystem(CConfiguration& configuration, bool wow64 = IsWow64());
    int PruneInstalledPackages(CConfiguration& configuration);
    int PruneForRepair(CConfiguration& configuration);
    int PruneForUninstall(CConfiguration& configuration);

    bool CheckRequiredProducts(const CConfiguration& configuration) const;
    // False, with the installed product's name and version, when a blocking rule matches.
    bool CheckBlockingProducts(const CConfiguration& configuration, QString& name, QString& version) const;

    static bool IsUserAdmin();
    // True when the component is installed locally; `path` then holds its key file.
    bool GetComponentPath(const QString& productCode, const QString& componentCode, QString& path) const;
    // True on a 64-bit system, the case that a 32-bit program sees as running under WOW64.
    static bool IsWow64();

    // The engine's UI handler, called on the engine's thread for each message the filter lets
    // through: posts progress and alerts; answers IdCancel to progress while cancel is requested.
    int MsiUiHandler(std::uint32_t messageType, const QString& text);

private:
    enum class Job { None, Install, Repair, Uninstall, Quit };
    struct JobArguments {
        QString packagePath;
        QString productCode;
        QString commandLine;
        QString logPath;
    };

    void startJob(Job job, JobArguments arguments);
    void workerLoop();
    void runJob(Job job, const JobArguments& arguments);
    int handleAlert(std::uint32_t messageType, const QString& text);
    void handleProgress(const QString& text);
    void post(const std::optional<MsiPost>& message);
    int prune(CConfiguration& configuration, const std::function<bool(CPackageInfo&)>& remove);
    // The installed product that maintenance of `productCode` acts on.
    QString installedCodeFor(const QString& productCode);

    MsiOwner m_owner;
    std::unique_ptr<msi::PackageEngine> m_engine;
    std::atomic<bool> m_cancel{false};

    std::mutex m_jobLock;
    std::condition_variable m_jobSignal;
    Job m_job = Job::None;
    JobArguments m_arguments;
    LogMode m_logMode;

    std::mutex m_alertLock;  // guards the two below
    std::shared_ptr<AlertRequest> m_pendingAlert;
    bool m_shuttingDown = false;

    // Package ProductGUID to the code of the installed product of the same version, when they
    // differ: maintenance must act on what is installed.
    std::mutex m_codesLock;
    std::map<QString, QString> m_installedCodes;

    ProgressPhaseWeights m_progress;  // the engine's thread only
    std::thread m_worker;
};
