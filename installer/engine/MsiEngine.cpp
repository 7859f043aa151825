// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/engine/MsiEngine.h"

#include "installer/config/Configuration.h"
#include "installer/config/PackageInfo.h"
#include "installer/engine/VersionRules.h"
#include "platform/msi/PackageEngine.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>

namespace {

// The kinds of engine message the driver handles: fatal exit, error, warning, user, resolve
// source, out of disk space, action start, progress, initialise, terminate, show dialog.
constexpr std::uint32_t kMessageFilter = 0x75CF;
// How long an alert waits for the user before the engine gets "no action".
constexpr std::chrono::milliseconds kAlertTimeout{900000};

// " NAME=\"value\"", with quotes inside the value doubled so that a folder name cannot end
// the value early and add properties of its own.
QString property(const QString& name, const QString& value)
{
    QString escaped = value;
    // For INSTALLDIR and the value a"b the result is INSTALLDIR="a""b" with a blank in front, so
    // properties can be appended one after another.
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u' ' + name + QStringLiteral("=\"") + escaped + u'"';
}

} // namespace

CMsiEngine::CMsiEngine(MsiOwner owner)
    : CMsiEngine(std::move(owner), std::make_unique<msi::PackageEngine>(msi::PackageEngine::machineDataFolder()))
{
}

CMsiEngine::CMsiEngine(MsiOwner owner, std::unique_ptr<msi::PackageEngine> engine)
    : m_owner(std::move(owner))
    , m_engine(std::move(engine))
{
    // The handler is set before the worker starts, so the first job already reports through it.
    // Both lambdas hold this, so the object must stay where it is until Shutdown has joined the
    // worker.
    m_engine->setExternalUi([this](std::uint32_t type, const QString& text) { return MsiUiHandler(type, text); },
                            kMessageFilter);
    m_worker = std::thread([this] { workerLoop(); });
}

CMsiEngine::~CMsiEngine()
{
    Shutdown();
}

void CMsiEngine::Shutdown()
{
    // A joined thread is no longer joinable, so a second call, such as the destructor's after an
    // explicit one, returns at once.
    if (!m_worker.joinable())
        return;
    // A running job learns of this at its next progress message, when MsiUiHandler answers
    // IdCancel; the join below waits until that job has returned.
    m_cancel = true;
    {
        // Under the alert lock, so that no alert can start waiting after this.
        const std::lock_guard lock(m_alertLock);
        m_shuttingDown = true;
        if (m_pendingAlert)
            m_pendingAlert->answer(0);
    }
    {
        const std::lock_guard lock(m_jobLock);
        m_job = Job::Quit;
    }
    m_jobSignal.notify_all();
    m_worker.join();
}

void CMsiEngine::SetLogging(const LogMode& mode)
{
    const std::lock_guard lock(m_jobLock);
    m_logMode = mode;
}

// Hands a job to the worker and returns at once; the outcome comes later through m_owner. There is
// one slot, not a queue: a job still waiting in it is replaced by a newer one.
void CMsiEngine::startJob(Job job, JobArguments arguments)
{
    m_cancel = false;
    {
        const std::lock_guard lock(m_jobLock);
        // Quit is final: workerLoop leaves it in the slot, so a job started after Shutdown is
        // dropped.
        if (m_job == Job::Quit)
            return;
        m_job = job;
        m_arguments = std::move(arguments);
    }
    m_jobSignal.notify_all();
}

void CMsiEngine::StartInstall(const QString& packagePath, const QString& targetFolder, const QString& installerFolder,
                              const QString& installerFileName, const QString& options, const QString& transform,
                              const QString& logPath)
{
    // The options go in as they stand, so they must already have the form of a command line; only
    // the four values below are quoted.
    QString commandLine = options;
    const std::pair<const char*, const QString*> properties[] = {
        {"INSTALLDIR", &targetFolder},
        {"Transforms", &transform},
        {"INSTALLEREXEDIR", &installerFolder},
        {"INSTALLEREXE", &installerFileName},
    };
    for (const auto& [name, value] : properties) {
        if (!value->isEmpty())
            commandLine += property(QString::fromLatin1(name), *value);
    }
    startJob(Job::Install, {packagePath, {}, commandLine, logPath});
}

void CMsiEngine::StartRepair(const QString& productCode, const QString& reinstallMode, const QString& installerFolder,
                             const QString& installerFileName, const QString& logPath)
{
    QString commandLine;
    if (!reinstallMode.isEmpty())
        commandLine += property(QStringLiteral("REINSTALLMODE"), reinstallMode);
    commandLine += property(QStringLiteral("INSTALLEREXEDIR"), installerFolder);
    commandLine += property(QStringLiteral("INSTALLEREXE"), installerFileName);
    startJob(Job::Repair, {{}, productCode, commandLine, logPath});
}

void CMsiEngine::StartUninstall(const QString& productCode, const QString& /*installerFolder*/,
                                const QString& /*installerFileName*/, const QString& logPath)
{
    // No leading blank is needed, since runJob passes this text on alone; for the other jobs it
    // appends EXTUI=1 itself.
    startJob(Job::Uninstall, {{}, productCode, QStringLiteral("EXTUI=1"), logPath});
}

void CMsiEngine::workerLoop()
{
    while (true) {
        Job job;
        JobArguments arguments;
        {
            std::unique_lock lock(m_jobLock);
            m_jobSignal.wait(lock, [this] { return m_job != Job::None; });
            job = m_job;
            if (job == Job::Quit)
                return;
            // The slot is freed before the job runs, so a job or a Quit that arrives meanwhile is
            // kept for the next round.
            m_job = Job::None;
            arguments = m_arguments;
        }
        runJob(job, arguments);
    }
}

void CMsiEngine::runJob(Job job, const JobArguments& arguments)
{
    LogMode mode;
    {
        const std::lock_guard lock(m_jobLock);
        mode = m_logMode;
    }
    if (!arguments.logPath.isEmpty())
        m_engine->enableLog(mode.bits, arguments.logPath, mode.append ? msi::kLogAttributeAppend : 0);
    else
        m_engine->enableLog(0, {}, 0);

    std::uint32_t result = msi::Success;
    std::uint32_t done = 0;
    std::uint32_t failed = 0;
    switch (job) {
    case Job::Install:
        result = m_engine->installProduct(arguments.packagePath, arguments.commandLine + QStringLiteral(" EXTUI=1"));
        done = UM_MSI_INSTALL_DONE;
        failed = UM_MSI_INSTALL_FAILED;
        break;
    case Job::Repair:
        result = m_engine->configureProduct(installedCodeFor(arguments.productCode), msi::kInstallLevelDefault,
                                            msi::StateLocal,
                                            arguments.commandLine + QStringLiteral(" REINSTALL=ALL EXTUI=1"));
        done = UM_MSI_REPAIR_DONE;
        failed = UM_MSI_REPAIR_FAILED;
        break;
    case Job::Uninstall:
        result = m_engine->configureProduct(installedCodeFor(arguments.productCode), msi::kInstallLevelDefault,
                                            msi::StateAbsent, arguments.commandLine);
        done = UM_MSI_UNINSTALL_DONE;
        failed = UM_MSI_UNINSTALL_FAILED;
        break;
    case Job::None:
    case Job::Quit:
        return;
    }
    // One message reports the end of the job. On success its first value is 1 when a reboot is
    // required and otherwise 0; on failure it is the engine's result code.
    if (msi::isSuccess(result))
        post(MsiPost{done, result == msi::SuccessRebootRequired ? 1u : 0u, 0, {}});
    else
        post(MsiPost{failed, result, 0, {}});
}

// Gives the product code under which the same version is really installed, as noted by
// CompareInstalledVersion or GetInstallState. One of them must have run before the job for a
// differing code to be found; without an entry the code is returned unchanged. Keys are upper
// case, so letter case does not matter.
QString CMsiEngine::installedCodeFor(const QString& productCode)
{
    const std::lock_guard lock(m_codesLock);
    const auto found = m_installedCodes.find(productCode.toUpper());
    return found == m_installedCodes.end() ? productCode : found->second;
}

void CMsiEngine::post(const std::optional<MsiPost>& message)
{
    if (message && m_owner)
        m_owner(*message);
}

int CMsiEngine::MsiUiHandler(std::uint32_t messageType, const QString& text)
{
    switch (messageType & msi::kMessageKindMask) {
    case msi::MessageFatalExit:
    case msi::MessageError:
    case msi::MessageWarning:
        return handleAlert(messageType, text);
    case msi::MessageActionStart:
        post(m_progress.OnActionStart());
        return 0;
    case msi::MessageProgress:
        handleProgress(text);
        // A cancel reaches the engine through this return value, so it takes effect only with the
        // next progress message.
        return m_cancel ? msi::IdCancel : msi::IdOk;
    case msi::MessageInitialize:
        m_progress.Reset();
        return 0;
    case msi::MessageTerminate:
        m_cancel = false;
        m_progress.Reset();
        return 0;
    default:
        return 0;
    }
}

int CMsiEngine::handleAlert(std::uint32_t messageType, const QString& text)
{
    std::int32_t number = -1;
    QString message;
    ParseAlertText(text, number, message);
    auto request = std::make_shared<AlertRequest>(number, message, messageType & msi::kMessageBoxMask);
    {
        const std::lock_guard lock(m_alertLock);
        // Checked under the lock that Shutdown takes: either Shutdown finds the request in
        // m_pendingAlert and answers it, or this sees the flag and does not wait.
        if (m_shuttingDown)
            return 0;
        m_pendingAlert = request;
    }
    post(MsiPost{UM_MSI_ALERT, 0, 0, request});
    int button = 0;
    // Blocks the engine's call for up to 15 minutes (900000 ms). A timeout and a silent alert both
    // end in 0.
    const bool answered = request->waitForAnswer(kAlertTimeout, button);
    {
        const std::lock_guard lock(m_alertLock);
        m_pendingAlert.reset();
    }
    return answered ? button : 0;
}

void CMsiEngine::handleProgress(const QString& text)
{
    const auto fields = ParseProgressFields(text);
    if (!fields)
        return;
    const auto& f = *fields;
    // The first field is the kind of report. Kinds 0 and 2 go through m_progress, which may have
    // nothing to post; kind 1 only updates it; kind 3 is posted directly; other kinds are ignored.
    switch (f[0]) {
    case 0:
        post(m_progress.OnReset(f[1], f[2], f[3], m_cancel));
        break;
    case 1:
        m_progress.OnActionInfo(f[1], f[2]);
        break;
    case 2:
        post(m_progress.OnReport(f[1]));
        break;
    case 3:
        post(MsiPost{UM_MSI_PROGRESS_ADD, std::uintptr_t(f[1]), 0, {}});
        break;
    default:
        break;
    }
}

bool CMsiEngine::EnumRelatedProducts(const QString& upgradeCode, std::vector<RelatedProduct>& records) const
{
    records.clear();
    QString code;
    for (std::uint32_t index = 0; m_engine->enumRelatedProducts(upgradeCode, index, code) == msi::Success; ++index) {
        RelatedProduct record;
        record.productCode = code.left(38);
        m_engine->productInfo(code, QStringLiteral("VersionString"), record.versionString);
        const bool named = m_engine->productInfo(code, QStringLiteral("InstalledProductName"),
                                                 record.installedProductName) == msi::Success;
        // Added before the name is checked, so a product without a name is still in the list, as
        // its last entry.
        records.push_back(record);
        if (!named)
            break;
    }
    return !records.empty();
}

// Compares the first related product with the package and returns the result of CompareVersions,
// or -2 when nothing related is installed. Callers treat -2 and -1 differently, so the two must
// stay distinct.
int CMsiEngine::CompareInstalledVersion(const CPackageInfo& package)
{
    std::vector<RelatedProduct> records;
    if (!EnumRelatedProducts(package.upgradeCode, records))
        return -2;
    const int comparison = CompareVersions(records.front().versionString, package.version);
    // Same version under another product code: the installed code is kept for installedCodeFor, so
    // that a later repair or uninstall addresses the product that is there.
    if (comparison == 0 && records.front().productCode.compare(package.productGuid, Qt::CaseInsensitive) != 0) {
        const std::lock_guard lock(m_codesLock);
        m_installedCodes[package.productGuid.toUpper()] = records.front().productCode;
    }
    return comparison;
}

// Returns 0 without a main package, 1 when a later version is installed, 12 for the same product,
// 4 for the same version under another code, and 2 for an install, also over an earlier version.
// Only with the result 2 are already installed packages removed from the configuration.
int CMsiEngine::GetInstallState(CConfiguration& configuration)
{
    const CPackageInfo* main = configuration.GetPackage(configuration.GetMainPackageIndex());
    if (!main)
        return 0;
    std::vector<RelatedProduct> records;
    int state = 2;
    if (EnumRelatedProducts(main->upgradeCode, records)) {
        for (const RelatedProduct& record : records) {
            // CompareVersions is positive when its second version is the later one: installed 1.0
            // against package 2.0 leads to state 2, and installed 3.0 to state 1.
            const int c = CompareVersions(record.versionString, main->version);
            if (c < 0) {
                state = 1;
            } else if (c > 0) {
                state = 2;
            } else if (record.productCode.compare(main->productGuid, Qt::CaseInsensitive) == 0) {
                state = 12;
            } else {
                state = 4;
                const std::lock_guard lock(m_codesLock);
                m_installedCodes[main->productGuid.toUpper()] = record.productCode;
            }
        }
    }
    if (state == 1 || state == 4 || state == 12)
        return state;
    PruneInstalledPackages(configuration);
    return 2;
}

int CMsiEngine::prune(CConfiguration& configuration, const std::function<bool(CPackageInfo&)>& remove)
{
    int removed = 0;
    for (int i = 0; i < configuration.GetPackageCount();) {
        CPackageInfo* package = configuration.GetPackage(i);
        // The main package is not offered to remove. Its index is asked for at every step, since a
        // removal in front of it can change it.
        if (i != configuration.GetMainPackageIndex() && remove(*package)) {
            // The index stays put because the next package moves into the gap: with A, B and C and
            // A removed, i = 0 then tests B.
            configuration.RemovePackageAt(i);
            ++removed;
        } else {
            ++i;
        }
    }
    return removed;
}

int CMsiEngine::PruneForTargetSystem(CConfiguration& configuration, bool wow64)
{
    const TargetSystem dropped = wow64 ? TargetSystem::Bit32 : TargetSystem::Bit64;
    return prune(configuration, [dropped](CPackageInfo& package) { return package.targetSystem == dropped; });
}

int CMsiEngine::PruneInstalledPackages(CConfiguration& configuration)
{
    return prune(configuration, [this](CPackageInfo& package) {
        const int c = CompareInstalledVersion(package);
        // Removed when the same or a later version is there. An earlier version needs the update,
        // and -2 means not installed, so both stay.
        return c == 0 || c == -1;
    });
}

int CMsiEngine::PruneForRepair(CConfiguration& configuration)
{
    // A package stays only if its repair flag is set and the installed version matches. The flag
    // is tested first, which saves the lookup for the others; the lookup also notes a differing
    // product code for the repair.
    return prune(configuration,
                 [this](CPackageInfo& package) { return !package.repair || CompareInstalledVersion(package) != 0; });
}

int CMsiEngine::PruneForUninstall(CConfiguration& configuration)
{
    return prune(configuration, [this](CPackageInfo& package) {
        switch (package.uninstallMode) {
        // Any installed version is enough to keep the package; only -2 removes it.
        case UninstallMode::Always: return CompareInstalledVersion(package) == -2;
        case UninstallMode::IfSameVersion: return CompareInstalledVersion(package) != 0;
        case UninstallMode::No: return true;
        }
        return true;
    });
}

bool CMsiEngine::CheckRequiredProducts(const CConfiguration& configuration) const
{
    ProductRule rule;
    for (int i = 0; configuration.GetRequiredProduct(i, rule); ++i) {
        std::vector<RelatedProduct> records;
        if (!EnumRelatedProducts(rule.upgradeCode, records))
            return false;
        const QString& installed = records.front().versionString;
        // Bounds are exclusive: with a minimum of 1.0, an installed 1.0 compares as 0 and the
        // check fails. Only the first related product is looked at.
        if (!rule.versionMin.isEmpty() && CompareVersions(rule.versionMin, installed) <= 0)
            return false;
        if (!rule.versionMax.isEmpty() && CompareVersions(rule.versionMax, installed) >= 0)
            return false;
    }
    return true;
}

bool CMsiEngine::CheckBlockingProducts(const CConfiguration& configuration, QString& name, QString& version) const
{
    ProductRule rule;
    for (int i = 0; configuration.GetBlockingProduct(i, rule); ++i) {
        std::vector<RelatedProduct> records;
        if (!EnumRelatedProducts(rule.upgradeCode, records))
            continue;
        const QString& installed = records.front().versionString;
        // Each given bound must hold, so that both together block the versions between them.
        const bool aboveMin = rule.versionMin.isEmpty() || CompareVersions(rule.versionMin, installed) > 0;
        const bool belowMax = rule.versionMax.isEmpty() || CompareVersions(rule.versionMax, installed) < 0;
        // With bounds 1.0 and 2.0 an installed 1.5 blocks, while 1.0 and 2.0 do not. A rule
        // without bounds blocks whatever version is installed. The name and version are filled
        // only here.
        if (aboveMin && belowMax) {
            name = records.front().installedProductName;
            version = installed;
            return false;
        }
    }
    return true;
}

bool CMsiEngine::IsUserAdmin()
{
    return geteuid() == 0;
}

bool CMsiEngine::GetComponentPath(const QString& productCode, const QString& componentCode, QString& path) const
{
    return m_engine->componentPath(productCode, componentCode, path) == msi::StateLocal;
}

bool CMsiEngine::IsWow64()
{
    utsname system{};
    // Without a system name the pointer size of this process decides, which is 8 bytes in a 64-bit
    // build.
    if (uname(&system) != 0)
        return sizeof(void*) == 8;
    const char* const machines64[] = {"x86_64", "aarch64", "ppc64le", "s390x", "riscv64"};
    for (const char* machine : machines64) {
        if (std::strcmp(system.machine, machine) == 0)
            return true;
    }
    return false;
}
