// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/msi/MsiTypes.h"
#include "platform/msi/ProductDatabase.h"
#include "platform/msi/UiHandler.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace msi {

class PropertyList;
namespace internal {
struct OperationContext;
}

// The package-install engine: installs a package file into a folder, repairs and removes the
// installed product, and answers what is installed.
//
// Every change an operation makes is undone when the operation fails or the UI handler cancels
// it, so the machine is left as before. Products are recorded in the machine's records; a copy
// of each installed package is kept in the engine's data folder for repair.
//
// Each change is journalled on disk before it is made: an engine that starts after one that
// stopped half-way (killed, power lost) first undoes what that one did.
//
// Thread: one operation at a time on the machine (a second, from any thread or process, gets
// InstallAlreadyRunning); the queries may run on any thread. The handler is called on the thread
// of the operation.
class PackageEngine {
public:
    // `dataFolder` holds the package copies and the rollback backups and journals; the records
    // are in the machine hive. Undoes an interrupted operation that it finds there.
    explicit PackageEngine(QString dataFolder);
    // The engine over the machine's data folder.
    static QString machineDataFolder();

    // The handler and the kinds of message it wants (bits of messageBit()).
    void setExternalUi(UiHandler handler, std::uint32_t messageFilter);
    // Logging for the following operations: `mode` InstallLogMode bits, `path` the log file
    // (empty: no log), `attributes` kLogAttributeAppend or 0.
    void enableLog(std::uint32_t mode, const QString& path, std::uint32_t attributes);

    // Installs the package with the properties of `commandLine` (INSTALLDIR required, TRANSFORMS,
    // REBOOT=FORCE, and any others, which are logged). Installed products of the same upgrade
    // code (or product code) with the same or an older version are removed first; a newer one
    // stops the install with ProductVersion.
    MsiResult installProduct(const QString& packagePath, const QString& commandLine);
    // StateLocal with REINSTALL=ALL repairs by REINSTALLMODE (default "omus": p missing files,
    // o/e/d/c also changed ones, a every file, m/u the record too); StateAbsent removes.
    MsiResult configureProduct(const QString& productCode, int installLevel, InstallState state,
                               const QString& commandLine);

    // The index-th installed product of the upgrade code; NoMoreItems past the last.
    MsiResult enumRelatedProducts(const QString& upgradeCode, std::uint32_t index, QString& productCode) const;
    // "VersionString", "InstalledProductName", "Publisher", "InstallLocation", "Language",
    // "LocalPackage"; UnknownProduct, UnknownProperty.
    MsiResult productInfo(const QString& productCode, const QString& property, QString& value) const;
    // StateLocal with the key file's path when present, StateAbsent when it is gone, StateUnknown
    // for a product or component that is not installed.
    InstallState componentPath(const QString& productCode, const QString& componentCode, QString& path) const;

private:
    struct Settings {
        UiHandler handler;
        std::uint32_t filter = 0;
        std::uint32_t logMode = 0;
        QString logPath;
        std::uint32_t logAttributes = 0;
    };
    Settings settings() const;
    QString rollbackFolder() const;
    // Opens the log, brackets `body` with the UI's initialise and terminate, and commits or
    // rolls back what it did.
    MsiResult runOperation(const PropertyList& properties,
                           const std::function<MsiResult(internal::OperationContext&)>& body);

    QString m_dataFolder;
    ProductDatabase m_database;
    mutable std::mutex m_settingsMutex;
    Settings m_settings;
    std::atomic<bool> m_busy{false};
};

} // namespace msi
