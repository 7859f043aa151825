// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/msi/PackageManifest.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace msi {

struct InstalledComponent {
    QString code;     // braced GUID, upper case
    QString keyPath;  // absolute path of the component's key file
};

// What the engine keeps about one installed product.
struct InstalledProduct {
    QString productCode;
    QString upgradeCode;
    QString productName;
    QString manufacturer;
    QString version;
    std::uint32_t language = 0;
    QString installLocation;  // the install folder
    QString localPackage;     // the cached copy of the package, used by repair and uninstall
    QList<InstalledComponent> components;
    QStringList files;                   // relative to the install folder
    QList<PackageCommand> preUninstall;  // kept so that removal needs no package
};

// The records of installed products, kept in the machine hive of the registry under
// "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\<product code>": DisplayName,
// DisplayVersion, Publisher, InstallLocation, Language, ProductCode, UpgradeCode, LocalPackage,
// InstalledFiles, the sub-key "Components" (component code = key file) and the sub-key
// "PreUninstall" (one numbered sub-key per command: Program, Arguments). Every call reads or
// writes the hive afresh, so several processes see each other's changes; writing needs root.
class ProductDatabase {
public:

    // The record under the key of `productCode`, which names the product whatever the record's
    // values say. Nothing for a record that is not one the engine could have written: paths
    // that are absolute or climb out of the install folder, an install folder that is empty or
    // not absolute.
    std::optional<InstalledProduct> find(const QString& productCode) const;
    // Product codes of the installed products of an upgrade code, in a stable order.
    QStringList relatedProducts(const QString& upgradeCode) const;
    bool write(const InstalledProduct& product);
    bool remove(const QString& productCode);

};

} // namespace msi
