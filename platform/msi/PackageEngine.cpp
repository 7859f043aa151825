// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/PackageEngine.h"

#include "platform/msi/InstallLog.h"
#include "platform/msi/PackageManifest.h"
#include "platform/msi/PropertyList.h"
#include "platform/msi/internal/EngineLock.h"
#include "platform/msi/internal/Operations.h"
#include "platform/msi/internal/Transaction.h"
#include "platform/msi/internal/UiSession.h"
#include "platform/registry/Registry.h"

#include <QFileInfo>
#include <QUuid>

namespace msi {

namespace {

// The UI sees initialise before and terminate after everything an operation sends.
class UiBracket {
public:
    // Runs install, repair and remove operations one at a time, and answers queries from the
    // product database. installProduct and configureProduct claim the busy flag, parse the command
    // line and pass a body to runOperation, which takes the lock on the data folder, opens the
    // log, undoes interrupted work and sets up the UI session and transaction around that body.
    // The queries skip all of this and read the database directly. Handler and log settings sit
    // behind a mutex and are copied when an operation starts, so later changes affect only the
    // next one.
    explicit UiBracket(internal::UiSession& ui)
        : m_ui(ui)
    {
        m_ui.initialize();
    }
    ~UiBracket() { m_ui.terminate(); }
    UiBracket(const UiBracket&) = delete;
    UiBracket& operator=(const UiBracket&) = delete;

private:
    internal::UiSession& m_ui;
};

// Marks the engine busy for one operation; a second one, from any thread (also from inside the
// UI handler), is refused rather than waited for.
class BusyFlag {
public:
    explicit BusyFlag(std::atomic<bool>& busy)
        : m_busy(busy)
        , m_acquired(!busy.exchange(true))
    {
    }
    ~BusyFlag()
    {
        // A refused caller must not clear the flag, as it still belongs to the operation that is
        // running.
        if (m_acquired)
            m_busy = false;
    }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;
    bool acquired() const { return m_acquired; }

private:
    std::atomic<bool>& m_busy;
    const bool m_acquired;
};

void logProperties(InstallLog& log, const PropertyList& properties)
{
    for (auto it = properties.values().begin(); it != properties.values().end(); ++it)
        log.property(it.key(), it.value());
}

} // namespace

PackageEngine::PackageEngine(QString dataFolder)
    : m_dataFolder(std::move(dataFolder))
{
    // An engine that stopped half-way left its journal; the next one to start puts the
    // machine back before anything reads the records. Without the data folder (a user who
    // only asks what is installed) there is nothing to recover.
    if (QFileInfo::exists(rollbackFolder())) {
        const internal::EngineLock lock(m_dataFolder);
        // Recovery needs the lock in hand: when the state is Busy, the journal may belong to an
        // operation still at work, and undoing it would pull files away beneath it. If the lock
        // isn't held here, runOperation tries recovery again later.
        if (lock.state() == internal::EngineLock::State::Held)
            internal::Transaction::recover(rollbackFolder(), m_database);
    }
}

QString PackageEngine::rollbackFolder() const
{
    return m_dataFolder + QStringLiteral("/Rollback");
}

QString PackageEngine::machineDataFolder()
{
    // Beside the machine hive, so that moving the registry's root moves the engine's data too.
    return registry::machineHiveFolder() + QStringLiteral("/Installer");
}

void PackageEngine::setExternalUi(UiHandler handler, std::uint32_t messageFilter)
{
    const std::lock_guard lock(m_settingsMutex);
    m_settings.handler = std::move(handler);
    m_settings.filter = messageFilter;
}

void PackageEngine::enableLog(std::uint32_t mode, const QString& path, std::uint32_t attributes)
{
    const std::lock_guard lock(m_settingsMutex);
    m_settings.logMode = mode;
    m_settings.logPath = path;
    m_settings.logAttributes = attributes;
}

PackageEngine::Settings PackageEngine::settings() const
{
    const std::lock_guard lock(m_settingsMutex);
    // Returns a copy made under the mutex, so the handler can run later without the mutex held and
    // may itself call setExternalUi or enableLog.
    return m_settings;
}

// Carries out the steps common to all operations; body does the specific work and gives its
// result. The order matters: lock, log, recovery, then the new transaction. The call is
// synchronous, which is why callers can pass lambdas that capture their locals by reference.
MsiResult PackageEngine::runOperation(const PropertyList& properties,
                                     const std::function<MsiResult(internal::OperationContext&)>& body)
{
    const internal::EngineLock lock(m_dataFolder);
    // This return comes before the log is opened, because opening without the append attribute
    // would truncate a log that the running operation may be writing.
    if (lock.state() == internal::EngineLock::State::Busy)
        return InstallAlreadyRunning;
    const Settings current = settings();
    InstallLog log;
    // A log that can't be opened does not stop the operation; the later log calls then write
    // nothing.
    if (!current.logPath.isEmpty())
        log.open(current.logPath, current.logMode, current.logAttributes);
    // Checked only after the log is open, so that the reason for the failure can be recorded.
    if (lock.state() == internal::EngineLock::State::Unavailable) {
        log.message(MessageError, QStringLiteral("Cannot use the engine's data folder ") + m_dataFolder);
        return InstallFailure;
    }
    // Must come before this operation's own transaction is created, since that one keeps its
    // folder under the same rollback folder.
    const int recovered = internal::Transaction::recover(rollbackFolder(), m_database);
    if (recovered > 0)
        log.message(MessageInfo, QStringLiteral("Undid interrupted operations: ") + QString::number(recovered));
    logProperties(log, properties);
    internal::UiSession ui(current.handler, current.filter, log);
    // A fresh UUID gives each transaction a folder of its own.
    internal::Transaction transaction(rollbackFolder() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces),
                                      m_database);
    internal::OperationContext context{m_database, m_dataFolder, ui, transaction};
    MsiResult result;
    {
        const UiBracket bracket(ui);
        // body runs first, as an argument, and finishOperation then receives its result along with
        // the context. Both happen inside the bracket, so whatever they send to the UI arrives
        // before terminate.
        result = internal::finishOperation(context, body(context));
    }
    // The bracket's scope has ended by now, so this line follows anything logged while the UI
    // session was being terminated.
    log.message(MessageInfo, QStringLiteral("Operation ended with result ") + QString::number(result));
    return result;
}

MsiResult PackageEngine::installProduct(const QString& packagePath, const QString& commandLine)
{
    // Held until the function returns, so the flag covers parsing as well as the operation. A UI
    // handler that calls back into installProduct gets InstallAlreadyRunning.
    const BusyFlag operation(m_busy);
    if (!operation.acquired())
        return InstallAlreadyRunning;
    const auto properties = PropertyList::parse(commandLine);
    // A command line that doesn't parse is rejected before the lock, the log and the UI come into
    // play, so the handler hears nothing of it.
    if (!properties)
        return InvalidCommandLine;
    return runOperation(*properties, [&](internal::OperationContext& context) {
        return internal::runInstall(context, packagePath, *properties);
    });
}

MsiResult PackageEngine::configureProduct(const QString& productCode, int installLevel, InstallState state,
                                          const QString& commandLine)
{
    // Only the default level is accepted, and only two target states: StateAbsent removes the
    // product and StateLocal repairs it. Other values are refused before the busy flag is touched.
    if (installLevel != kInstallLevelDefault || (state != StateLocal && state != StateAbsent))
        return InvalidParameter;
    const BusyFlag operation(m_busy);
    if (!operation.acquired())
        return InstallAlreadyRunning;
    const auto properties = PropertyList::parse(commandLine);
    if (!properties)
        return InvalidCommandLine;
    const auto product = m_database.find(productCode);
    if (!product)
        return UnknownProduct;
    return runOperation(*properties, [&](internal::OperationContext& context) {
        return state == StateAbsent ? internal::runRemove(context, *product)
                                    : internal::runRepair(context, *product, *properties);
    });
}

// Meant to be called with index 0, 1, 2 and so on until NoMoreItems. With two related products,
// indexes 0 and 1 succeed and 2 ends the walk. The list is read anew on each call, so installing
// or removing products between calls can shift the positions. productCode is written only on
// success.
MsiResult PackageEngine::enumRelatedProducts(const QString& upgradeCode, std::uint32_t index, QString& productCode) const
{
    if (!isBracedGuid(upgradeCode))
        return InvalidParameter;
    const QStringList codes = m_database.relatedProducts(upgradeCode);
    if (index >= std::uint32_t(codes.size()))
        return NoMoreItems;
    productCode = codes[qsizetype(index)];
    return Success;
}

MsiResult PackageEngine::productInfo(const QString& productCode, const QString& property, QString& value) const
{
    const auto product = m_database.find(productCode);
    if (!product)
        return UnknownProduct;
    // Property names must match exactly, including case. An unknown name leaves value as it was.
    if (property == u"VersionString")
        value = product->version;
    else if (property == u"InstalledProductName")
        value = product->productName;
    else if (property == u"Publisher")
        value = product->manufacturer;
    else if (property == u"InstallLocation")
        value = product->installLocation;
    else if (property == u"Language")
        value = QString::number(product->language);
    else if (property == u"LocalPackage")
        value = product->localPackage;
    else
        return UnknownProperty;
    return Success;
}

// StateUnknown means that the product or the component isn't recorded, and path is then left
// unchanged. StateAbsent means that it is recorded but its key path no longer exists on disk.
InstallState PackageEngine::componentPath(const QString& productCode, const QString& componentCode, QString& path) const
{
    const auto product = m_database.find(productCode);
    if (!product)
        return StateUnknown;
    for (const InstalledComponent& component : product->components) {
        if (component.code.compare(componentCode, Qt::CaseInsensitive) == 0) {
            // Set before the existence check, so the caller learns the expected location even when
            // the result is StateAbsent.
            path = component.keyPath;
            return QFileInfo::exists(component.keyPath) ? StateLocal : StateAbsent;
        }
    }
    return StateUnknown;
}

} // namespace msi
