// SPDX-License-Identifier: GPL-3.0-or-later
// The install operations of the controller: the install chain on the worker, repair and
// uninstall driven by the engine's posts, custom actions, the language record, autostart and
// the restart.
//
// Threads: the worker runs the chain (waits, custom actions, ExtractNext, InstallPackage,
// StoreLanguageId) and hands every progress report and page change to the UI thread by posts;
// everything else runs on the UI thread. They meet through the package events and the atomics
// of the controller; one operation runs at a time.
#include "installer/controller/MainWindow.h"

#include "installer/config/Configuration.h"
#include "installer/config/InstallerObjects.h"
#include "installer/config/ResourceManager.h"
#include "installer/config/TextFormat.h"
#include "installer/controller/InstallRegistry.h"
#include "installer/controller/MessageParameters.h"
#include "installer/controller/ProgramLauncher.h"
#include "installer/controller/WorkFolder.h"
#include "installer/controller/internal/ControllerMessages.h"
#include "installer/engine/MsiEngine.h"
#include "installer/pages/InstallerPage.h"
#include "installer/pages/ProgressObserver.h"
#include "installer/pages/StepBar.h"
#include "installer/payload/PayloadReader.h"
#include "installer/windows/SkinDialog.h"
#include "platform/msi/MessageTexts.h"

#include <QFileInfo>
#include <QProcess>

using namespace controller;

namespace {

const QString kInstallations = QStringLiteral("Installations/");
const QString kCommonActions = QStringLiteral("Installations/CommonCustomActions/");
const QString kCustomActions = QStringLiteral("CustomActions/");
const QString kNoticesFile = QStringLiteral("Third party copyright license and acknowledgement notices.txt");
// 900000 ms is 15 minutes, the longest the chain waits for one custom action program.
constexpr std::chrono::milliseconds kCustomActionTimeout{900000};
// A wait of the chain looks again this often whether it was called off, in case the event
// that would end it was reset before the worker saw it.
constexpr std::chrono::milliseconds kChainPoll{200};
constexpr std::uint32_t kFailureText = 1708;
constexpr std::uint32_t kRestartQuestion = 20128;
// The Windows Installer result for a user cancel. showFailure shows no alert for it, since the
// user already knows.
constexpr quintptr kUserCancelled = 1602;
constexpr int kAlertTextSize = 5000;
// The Win32 message box type with Yes and No buttons; its Yes button answers with 6.
constexpr int kAlertYesNo = 4;
constexpr int kAnswerYes = 6;

// Only the last suffix is dropped, so "core.x64.msi" gives "core.x64". The package's folder and
// its log file both carry this name, so two packages must not share a stem.
QString stem(const CPackageInfo& package)
{
    return QFileInfo(package.name).completeBaseName();
}

} // namespace

// ---- starting, aborting, restarting ---------------------------------------------------------

void CMainWindow::StartOperation(int operation)
{
    // State, package index and abort flag are set before the signal below, because the worker may
    // enter the chain at once and reads them there. An install only signals the worker; repair and
    // uninstall start their first package right here on the UI thread.
    m_state = ControllerState::Running;
    m_currentPackage = 0;
    m_abort = false;
    switch (operation) {
    case kModeInstall:
        m_signals.Set(WorkerSignals::Signal::StartInstall);
        break;
    case kModeRepair:
        startRepair();
        break;
    case kModeUninstall:
        startUninstall();
        break;
    default:
        // An unknown operation starts nothing, so the Running state set above is taken back.
        m_state = ControllerState::Idle;
        break;
    }
}

void CMainWindow::startRepair()
{
    // Pruning comes first because packageCount() and the package indexes used below must refer to
    // the list that is really repaired.
    m_engine->PruneForRepair(*m_configuration);
    // Besides copying, this sets m_installerExe, which RepairPackage hands to the engine. An
    // installer already in the work folder is kept.
    CopySelfToWorkFolder(false);
    reportPackageCount(packageCount());
    reportPackage(0, packageCount());
    m_rebootNeeded = false;
    RepairPackage();
}

void CMainWindow::startUninstall()
{
    m_engine->PruneForUninstall(*m_configuration);
    // Packages are removed from the last to the first, so with three packages the index runs 2, 1,
    // 0. It is read after pruning and replaces the 0 set by StartOperation.
    m_currentPackage = packageCount() - 1;
    m_rebootNeeded = false;
    reportPackageCount(packageCount());
    UninstallPackage();
}

// Releases a worker blocked in waitForPackage without waiting for its next poll. The events then
// no longer mean that a package is done, so callers set m_abort or bump the chain generation
// first, and waitForPackage checks both once more before it returns.
void CMainWindow::setPackageEvents()
{
    for (int i = 0; i < packageCount(); ++i) {
        package(i)->extractionDone.Set();
        package(i)->installDone.Set();
    }
}

// Only asks for the end of the operation and returns at once. The operation ends later, when the
// driver, the extraction or the chain reports back on the UI thread and endAbortedOperation runs.
// The result tells whether an extraction was under way.
bool CMainWindow::Abort()
{
    m_state = ControllerState::Aborting;
    m_abort = true;
    // Rearms endAbortedOperation before anything is released that could report the abort.
    m_abortEnded = false;
    if (isInstallMode())
        setPackageEvents();
    const bool extracting = m_extractionRunning.exchange(false);
    // With nothing remaining, a later ExtractNext returns at its first check and queues no further
    // package.
    if (extracting)
        m_remainingExtractions = 0;
    m_engine->RequestCancel();
    // A custom action of ours may be what runs: it ends now, not in 15 minutes.
    m_launcher->KillRunning();
    return extracting;
}

// True only when the install bit stands without the uninstall and repair bits. The package events
// matter to the install chain alone, so Abort touches them just in this mode.
bool CMainWindow::isInstallMode() const
{
    return (m_mode & kModeInstall) && !(m_mode & (kModeUninstall | kModeRepair));
}

// One abort can be reported several times, by the extraction, by the driver and by the chain. The
// exchange lets only the first report call Cancel.
void CMainWindow::endAbortedOperation()
{
    if (!m_abortEnded.exchange(true))
        Cancel();
}

void CMainWindow::RestartOperation()
{
    // The bump comes before m_abort is cleared below. An old chain still waiting therefore sees
    // either the abort or the new generation, and cannot carry on into the restarted run.
    ++m_chainGeneration;
    m_currentPage = 0;
    m_currentPackage = 0;
    m_rebootNeeded = false;
    // ExtractNext derives the package index from this count, so the full count makes it begin
    // again at package 0.
    m_remainingExtractions = packageCount();
    m_abort = false;
    m_exitCode = 0;
    if (g_pProgressObserver)
        g_pProgressObserver->OnReset();
    for (int i = 0; i < packageCount(); ++i) {
        package(i)->extractionDone.Reset();
        package(i)->installDone.Reset();
    }
    if (m_stepBar)
        m_stepBar->Reset();
    Next();
}

// ---- the install chain (worker) -------------------------------------------------------------

void CMainWindow::installWorker()
{
    while (true) {
        switch (m_signals.Wait()) {
        case WorkerSignals::Signal::Quit:
            return;
        case WorkerSignals::Signal::StartInstall:
            runInstallChain();
            break;
        case WorkerSignals::Signal::Finish:
            finishInstall();
            break;
        }
    }
}

// Waits until package `index` is extracted and the package before it is installed. False means the
// chain was called off, either by an abort or because the generation moved on: a chain started
// with generation 3 leaves once the counter is 4.
bool CMainWindow::waitForPackage(int index, unsigned generation)
{
    CPackageInfo* info = package(index);
    CPackageInfo* previous = index > 0 ? package(index - 1) : nullptr;
    auto calledOff = [&] { return m_abort || m_chainGeneration != generation; };
    while (!info->extractionDone.Wait(kChainPoll))
        if (calledOff())
            return false;
    // Package 0 has no predecessor, so this loop is skipped for it.
    while (previous && !previous->installDone.Wait(kChainPoll))
        if (calledOff())
            return false;
    // The waits may have ended because setPackageEvents set the events to release the worker, so a
    // set event alone does not permit the install.
    return !calledOff();
}

// Each turn waits, runs the previous package's post actions and this package's pre actions, then
// starts the package. With packages 0 and 1 the order is: common pre actions, pre 0, install 0,
// post 0, pre 1, install 1. The last post actions are left to finishInstall, because the loop has
// no further turn for them.
void CMainWindow::runInstallChain()
{
    // Taken once at the start, so that any later bump ends this chain.
    const unsigned generation = m_chainGeneration;
    // Starts only the first extraction. handleExtraction starts the following ones from the UI
    // thread while this chain installs.
    ExtractNext();
    const int count = packageCount();
    for (int i = 0; i < count; ++i) {
        if (!waitForPackage(i, generation)) {
            // A failed package ends the chain quietly; an abort must still end the operation,
            // also when nothing else is running that would report it.
            if (m_abort)
                PostWindowMessage(GetHandle(), UM_CHAIN_ABORTED);
            return;
        }
        // Moved on only after the wait, because handleDriverPost uses this index to tell which
        // package has just been installed.
        m_currentPackage = i;
        if (i == 0) {
            RunCommonPreActions();
        } else {
            RunPackagePostActions(i - 1);
            reportPackage(i, count);
        }
        RunPackagePreActions(i);
        // An abort during the custom actions leaves no driver run that would report it, so the
        // chain posts the end itself.
        if (m_abort) {
            PostWindowMessage(GetHandle(), UM_CHAIN_ABORTED);
            return;
        }
        // Only starts the package. Its result arrives as a driver post, and the next turn waits
        // for the event set there.
        InstallPackage();
    }
}

// Runs on the worker once the driver has reported the last package as installed. The final post
// lets the UI thread move on only after the actions and the language record are through.
void CMainWindow::finishInstall()
{
    // The chain runs a package's post actions at the start of the next turn, so those of the last
    // package are still open here.
    RunPackagePostActions(packageCount() - 1);
    RunCommonPostActions();
    const CPackageInfo* main = package(m_configuration->GetMainPackageIndex());
    if (main && m_registry)
        m_registry->StoreLanguageId(main->productGuid, m_uiLanguage);
    PostWindowMessage(GetHandle(), UM_INSTALL_FINISHED);
}

// Called from both threads, so the progress observer is reached only by a post. The name travels
// as a payload owned by the message; an index without a package gives an empty name.
void CMainWindow::reportPackage(int index, int count)
{
    const CPackageInfo* info = package(index);
    PostWindowMessage(GetHandle(), UM_PROGRESS_PACKAGE, static_cast<quintptr>(index), count,
                      std::make_unique<PackageNamePayload>(info ? GetPackageDisplayName(*info, m_uiLanguage) : QString()));
}

void CMainWindow::reportPackageCount(int count)
{
    PostWindowMessage(GetHandle(), UM_PROGRESS_PACKAGE_COUNT, static_cast<quintptr>(count));
}

// ---- extraction -----------------------------------------------------------------------------

void CMainWindow::ExtractNext()
{
    if (!m_reader || !m_configuration || m_remainingExtractions <= 0)
        return;
    // Only the first call of a run finds the flag clear and extracts the shared files. They are
    // requested before package 0 is queued, and the chain runs the common pre actions only after
    // that package's extraction is reported.
    if (!m_extractionRunning.exchange(true)) {
        m_reader->ExtractFile(kNoticesFile, QString(), false);
        CustomAction action;
        for (int i = 0; m_configuration->GetCommonPostAction(i, action); ++i)
            m_reader->ExtractFile(action.program, kCommonActions, true);
        for (int i = 0; m_configuration->GetCommonPreAction(i, action); ++i)
            m_reader->ExtractFile(action.program, kCommonActions, true);
    }
    // With three packages the remaining count runs 3, 2, 1 and gives the indexes 0, 1, 2.
    const int index = packageCount() - m_remainingExtractions;
    const CPackageInfo* info = package(index);
    if (!info)
        return;
    const QString folder = packageFolder(*info);
    m_configuration->CreateFolderTree(m_productWorkFolder + folder);
    // The transform is named after the UI language, for example 1033.mst for language 1033.
    // InstallPackage builds the same name.
    if (info->transformsRequired)
        m_reader->ExtractFile(QString::number(m_uiLanguage) + QStringLiteral(".mst"), folder, true);
    for (const auto* list : {&info->customActionPreMsi, &info->customActionPostMsi})
        for (const CustomAction& action : *list)
            m_reader->ExtractFile(action.program, folder + kCustomActions, true);
    // Must come before the queueing: the result may be handled on the UI thread while this call is
    // still running on the worker, and handleExtraction works out the finished package from the
    // lowered count.
    --m_remainingExtractions;
    if (m_reader->QueueExtract(info->name, folder, true) != PayloadResult::Ok)
        PostWindowMessage(GetHandle(), UM_EXTRACT_FAILED);
}

void CMainWindow::handleExtraction(bool succeeded)
{
    if (!succeeded) {
        // Cleared on failure too, so that a restarted operation extracts the shared files again.
        m_extractionRunning = false;
        if (m_abort)
            endAbortedOperation();
        else
            Cancel();
        return;
    }
    if (m_abort) {
        endAbortedOperation();
        return;
    }
    // The count was already lowered for this package. With three packages and 2 remaining, 3 - 2 -
    // 1 gives index 0.
    const int done = packageCount() - m_remainingExtractions - 1;
    if (CPackageInfo* info = package(done))
        info->extractionDone.Set();
    // Goes on to the next package at once, without waiting for the one just released to be
    // installed.
    if (m_remainingExtractions > 0)
        ExtractNext();
    else
        m_extractionRunning = false;
}

// Relative to the product work folder: "core.msi" gives "Installations/core/". Extraction,
// installation and custom actions all build their paths from it, so they must change together.
QString CMainWindow::packageFolder(const CPackageInfo& info) const
{
    return kInstallations + stem(info) + u'/';
}

// Logs lie directly in the product work folder, not in the package's folder. An empty path tells
// the engine calls that logging is off.
QString CMainWindow::logPath(const CPackageInfo& info) const
{
    return m_configuration->IsLoggingOff() ? QString() : m_productWorkFolder + stem(info) + QStringLiteral(".log");
}

// ---- packages -------------------------------------------------------------------------------

int CMainWindow::InstallPackage()
{
    const int index = m_currentPackage;
    const CPackageInfo* info = package(index);
    if (m_abort || !info)
        return index;
    if (index == 0) {
        // Sets m_installerExe, which StartInstall needs below, and replaces a copy left by an
        // earlier run. The chain reports progress only from package 1 on, so package 0 is reported
        // here.
        CopySelfToWorkFolder(true);
        reportPackageCount(packageCount());
        reportPackage(0, packageCount());
        m_rebootNeeded = false;
    }
    // The spaces keep the common and the package options apart when they are joined into one
    // command line.
    const QString options = u' ' + m_configuration->GetCommonCustomOptions() + u' ' + info->customOptions + u' ';
    const QString packagePath = m_productWorkFolder + packageFolder(*info) + info->name;
    const QString transform = info->transformsRequired ? QString::number(m_uiLanguage) + QStringLiteral(".mst") : QString();
    // Set before the start, since the driver's post clears it and may be handled before
    // StartInstall has returned here.
    m_driverBusy = true;
    m_engine->StartInstall(packagePath, m_targetFolder, m_productWorkFolder, m_installerExe, options, transform,
                           logPath(*info));
    return index;
}

// Called by startRepair for the first package and by handleDriverPost for each one after it, so no
// thread waits between packages.
int CMainWindow::RepairPackage()
{
    m_state = ControllerState::Running;
    const int index = m_currentPackage;
    reportPackage(index, packageCount());
    const CPackageInfo* info = package(index);
    if (!info)
        return index;
    m_driverBusy = true;
    m_engine->StartRepair(info->productGuid, m_configuration->GetReinstallMode(), m_productWorkFolder, m_installerExe,
                          logPath(*info));
    return index;
}

int CMainWindow::UninstallPackage()
{
    const int index = m_currentPackage;
    const int count = packageCount();
    // The index falls while the shown progress must rise: with three packages, index 2 is reported
    // as 0 and index 0 as 2.
    reportPackage(count - index - 1, count);
    const CPackageInfo* info = package(index);
    if (!info)
        return index;
    m_driverBusy = true;
    m_engine->StartUninstall(info->productGuid, m_productWorkFolder, m_installerExe, logPath(*info));
    return index;
}

bool CMainWindow::CopySelfToWorkFolder(bool overwrite)
{
    const QFileInfo self(programFile());
    // Set even when the copy fails or an existing file is kept, because the engine calls pass this
    // name on.
    m_installerExe = self.fileName();
    return CopyFileSafely(self.absoluteFilePath(), m_productWorkFolder, m_installerExe, overwrite);
}

// ---- custom actions -------------------------------------------------------------------------

void CMainWindow::runPrograms(const QString& folder, const std::vector<QString>& programs)
{
    for (const QString& program : programs) {
        // Abort kills only the program that is running; this check keeps the next one from
        // starting.
        if (m_abort)
            return;
        // A program that is missing or cannot start is skipped, as is its exit code.
        m_launcher->RunAndWait(m_productWorkFolder + folder + program, kCustomActionTimeout);
    }
}

void CMainWindow::RunCommonPreActions()
{
    std::vector<QString> programs;
    CustomAction action;
    // The configuration ends the list by returning false for the first index past it. Unlike a
    // package's lists, the common ones run in their stored order.
    for (int i = 0; m_configuration->GetCommonPreAction(i, action); ++i)
        programs.push_back(action.program);
    runPrograms(kCommonActions, programs);
}

void CMainWindow::RunCommonPostActions()
{
    std::vector<QString> programs;
    CustomAction action;
    for (int i = 0; m_configuration->GetCommonPostAction(i, action); ++i)
        programs.push_back(action.program);
    runPrograms(kCommonActions, programs);
}

// A package's lists run from the last entry to the first.
void CMainWindow::RunPackagePreActions(int index)
{
    const CPackageInfo* info = package(index);
    if (!info)
        return;
    std::vector<QString> programs;
    for (auto it = info->customActionPreMsi.rbegin(); it != info->customActionPreMsi.rend(); ++it)
        programs.push_back(it->program);
    runPrograms(packageFolder(*info) + kCustomActions, programs);
}

void CMainWindow::RunPackagePostActions(int index)
{
    const CPackageInfo* info = package(index);
    if (!info)
        return;
    std::vector<QString> programs;
    for (auto it = info->customActionPostMsi.rbegin(); it != info->customActionPostMsi.rend(); ++it)
        programs.push_back(it->program);
    runPrograms(packageFolder(*info) + kCustomActions, programs);
}

// ---- the end --------------------------------------------------------------------------------

void CMainWindow::finish()
{
    if (g_pProgressObserver)
        g_pProgressObserver->OnFinish();
    // Idle is set before the page change, so the next page finds no operation running.
    m_state = ControllerState::Idle;
    Next();
}

bool CMainWindow::HasAutostart() const
{
    return m_configuration->GetAutostartCount() > 0 && !m_configuration->IsAutorunDisabled();
}

void CMainWindow::LaunchAutostart()
{
    if (!HasAutostart())
        return;
    AutostartEntry entry;
    for (int i = 0; m_configuration->GetAutostart(i, entry); ++i) {
        QString path;
        // An entry whose component path the engine cannot give is skipped and the others still
        // start. splitCommand respects double quotes, so `/a "b c"` becomes the two arguments `/a`
        // and `b c`.
        if (m_engine->GetComponentPath(entry.productGuid, entry.componentGuid, path))
            m_launcher->Launch(path, QProcess::splitCommand(entry.commandLine));
    }
}

void CMainWindow::PromptReboot()
{
    // The autostart programs are registered before the question, so they stay registered even when
    // the user declines the restart.
    if (HasAutostart()) {
        AutostartEntry entry;
        for (int i = 0; m_configuration->GetAutostart(i, entry); ++i) {
            QString path;
            if (m_engine->GetComponentPath(entry.productGuid, entry.componentGuid, path))
                InstallRegistry::RegisterRunOnce(path, entry.commandLine);
        }
    }
    // With silent alerts Alert returns 0, which is not Yes, so no restart is started from here.
    if (Alert(LanguageText(kRestartQuestion), kAlertYesNo) != kAnswerYes)
        return;
    // A reboot function supplied with the services takes the place of the real restart.
    if (m_services.reboot)
        m_services.reboot();
    else
        RebootMachine();
}

// Only ever sets the flag, so one package that needs a restart is enough for the whole operation.
// It is cleared when an operation starts.
void CMainWindow::noteRestart(quintptr wParam, const CPackageInfo* info)
{
    if (wParam == 1 || (info && info->requireReboot))
        m_rebootNeeded = true;
}

void CMainWindow::showFailure(quintptr result)
{
    if (result != kUserCancelled) {
        QString text;
        if (m_resources->GetString(kFailureText, text) == ResourceResult::Ok) {
            const QString system = msi::resultText(static_cast<std::uint32_t>(result));
            // When the system has no text for the result, its number is shown in parentheses, such
            // as "(1603)".
            text += QStringLiteral("\n\n")
                + (system.isEmpty() ? QStringLiteral("(") + QString::number(result) + u')' : system);
            Alert(text, 0);
        }
    }
    // Reached for each result, also after a user cancel or when the failure text is not in the
    // resources.
    Cancel();
}

void CMainWindow::showEngineAlert(const MsiPost& post)
{
    const AlertRequest& request = *post.alert;
    QString text;
    // A localized text is used when the message number has one; otherwise the text sent with the
    // request is shown as it is.
    if (request.messageNumber() < 0 || m_resources->GetString(static_cast<std::uint32_t>(request.messageNumber()), text)
                                           != ResourceResult::Ok) {
        text = request.messageText();
    } else {
        // The call in the condition does the work, one parameter number at a time from 2 on, until
        // it reports that nothing was filled.
        for (int n = 2; FillMessageParameters(n, text, kAlertTextSize, request.messageText()); ++n) {
        }
    }
    // The request is answered on every path, also with the 0 that Alert returns when alerts are
    // silent.
    post.alert->answer(Alert(text, static_cast<int>(request.messageBoxType())));
}

// Ends a chain without an abort. The generation is bumped before the events are set, so the
// released worker finds itself called off and leaves without posting UM_CHAIN_ABORTED.
void CMainWindow::stopChain()
{
    ++m_chainGeneration;
    setPackageEvents();
}

// Takes the posts of the engine's driver and those the controller sends itself from the worker.
// For repair and uninstall it is also the loop, since each done post starts the next package.
void CMainWindow::handleDriverPost(WindowMessage& message)
{
    const int index = m_currentPackage;
    const CPackageInfo* current = package(index);
    switch (message.Message()) {
    case UM_MSI_INSTALL_DONE:
        m_driverBusy = false;
        noteRestart(message.WParam(), current);
        InstallRegistry::RefreshPath();
        // The worker waits on installDone only for a package that has a successor. With three
        // packages, 0 and 1 set their event, while 2 signals Finish to run the closing actions.
        if (index + 1 < packageCount())
            package(index)->installDone.Set();
        else
            m_signals.Set(WorkerSignals::Signal::Finish);
        break;
    case UM_MSI_REPAIR_DONE:
        m_driverBusy = false;
        noteRestart(message.WParam(), current);
        m_currentPackage = index + 1;
        if (index + 1 >= packageCount())
            finish();
        else
            RepairPackage();
        break;
    case UM_MSI_UNINSTALL_DONE:
        m_driverBusy = false;
        noteRestart(message.WParam(), current);
        if (index > 0) {
            m_currentPackage = index - 1;
            UninstallPackage();
        } else {
            // The product key goes only after the last package of the uninstall is removed, so a
            // failure on the way leaves it in place.
            if (const CPackageInfo* main = package(m_configuration->GetMainPackageIndex()); main && m_registry)
                m_registry->DeleteProductKey(main->productGuid);
            finish();
        }
        break;
    case UM_MSI_INSTALL_FAILED:
        m_driverBusy = false;
        // The worker may be waiting for the failed package's installDone, which will not come, so
        // the chain is stopped before the failure is shown.
        stopChain();
        if (m_abort)
            endAbortedOperation();
        else
            showFailure(message.WParam());
        break;
    // Repair and uninstall do not use the worker's chain, so there is nothing to stop here.
    case UM_MSI_REPAIR_FAILED:
    case UM_MSI_UNINSTALL_FAILED:
        m_driverBusy = false;
        if (m_abort)
            endAbortedOperation();
        else
            showFailure(message.WParam());
        break;
    case UM_MSI_ALERT:
        if (auto* payload = dynamic_cast<AlertPayload*>(message.Payload()))
            showEngineAlert(MsiPost{UM_MSI_ALERT, 0, 0, payload->alert});
        break;
    case UM_MSI_PROGRESS_RANGE:
        if (g_pProgressObserver)
            g_pProgressObserver->OnSetRange(static_cast<unsigned>(message.WParam()));
        break;
    case UM_MSI_PROGRESS_STEP:
        if (g_pProgressObserver)
            g_pProgressObserver->OnStep(static_cast<unsigned>(message.WParam()));
        break;
    case UM_PROGRESS_PACKAGE_COUNT:
        if (g_pProgressObserver)
            g_pProgressObserver->OnPackageCount(static_cast<int>(message.WParam()));
        break;
    case UM_PROGRESS_PACKAGE:
        if (g_pProgressObserver) {
            const auto* name = dynamic_cast<PackageNamePayload*>(message.Payload());
            g_pProgressObserver->OnPackage(static_cast<int>(message.WParam()), static_cast<int>(message.LParam()),
                                           name ? name->name : QString());
        }
        break;
    case UM_INSTALL_FINISHED:
        finish();
        break;
    case UM_CHAIN_ABORTED:
        // While the driver still has a package, its own failure post ends the aborted operation;
        // ending it here would call Cancel with the engine still at work.
        if (!m_driverBusy)
            endAbortedOperation();
        break;
    default:
        break;
    }
}
