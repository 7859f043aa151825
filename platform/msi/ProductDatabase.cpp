// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/ProductDatabase.h"

#include "platform/registry/Registry.h"

#include <QDir>

#include <algorithm>

namespace msi {

namespace {

// Where installed products are listed, below HKEY_LOCAL_MACHINE, one key per product code.
const QString kProductsKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
// These two names are used for both reading and writing a record, relative to the product's own
// key.
const QString kComponentsKey = QStringLiteral("Components");
const QString kCommandsKey = QStringLiteral("PreUninstall");

bool ok(RegResult result)
{
    return result == RegResult::Success;
}

// A failed query is not reported. find() judges a record by its content instead, with
// isBracedGuid() and hasSafePaths().
QString stringValue(const RegKey& key, const QString& name)
{
    QString text;
    key.queryString(name, text);
    return text;
}

// A value that is absent or cannot be read gives an empty list, so a record without files can
// still be loaded.
QStringList listValue(const RegKey& key, const QString& name)
{
    RegValue value;
    return ok(key.queryValue(name, value)) ? value.toStringList() : QStringList();
}

// The name of each value is the component code and its text the path of the key file. A product
// without the sub-key has no components, and the first index that enumValue() does not deliver
// ends the loop.
QList<InstalledComponent> readComponents(const RegKey& product)
{
    QList<InstalledComponent> components;
    RegKey key;
    if (!ok(product.openSubKey(kComponentsKey, key)))
        return components;
    QString code;
    RegValue path;
    for (int i = 0; ok(key.enumValue(i, code, &path)); ++i)
        components.append({code, path.toString()});
    return components;
}

QList<PackageCommand> readCommands(const RegKey& product)
{
    QList<PackageCommand> commands;
    RegKey key;
    if (!ok(product.openSubKey(kCommandsKey, key)))
        return commands;
    QString name;
    // The sub-keys are numbered with leading zeros, so name order is run order.
    for (int i = 0; ok(key.enumKey(i, name)); ++i) {
        RegKey command;
        // A sub-key that cannot be opened is left out and the others are still read. The program
        // path is checked later, in hasSafePaths().
        if (ok(key.openSubKey(name, command)))
            commands.append({stringValue(command, QStringLiteral("Program")), listValue(command, QStringLiteral("Arguments"))});
    }
    return commands;
}

// A record is edited by whoever can write the machine hive; its paths steer deletions, so they
// must be what the engine itself would have written.
bool hasSafePaths(const InstalledProduct& p)
{
    const auto safeCommand = [](const PackageCommand& command) { return isSafeRelativePath(command.program); };
    // The install folder must be absolute and already in its cleaned form: "/opt/app/../x" cleans
    // to "/opt/x", which differs, so it is refused, and so is "/opt/app/" with its trailing slash.
    // An empty folder fails as not absolute. One bad path is enough to reject the whole record.
    return QDir::isAbsolutePath(p.installLocation) && QDir::cleanPath(p.installLocation) == p.installLocation
        && std::all_of(p.files.begin(), p.files.end(), isSafeRelativePath)
        && std::all_of(p.preUninstall.begin(), p.preUninstall.end(), safeCommand);
}

// Stops at the first value that fails and leaves the earlier ones in place; write() then deletes
// the key.
bool writeValues(const RegKey& key, const InstalledProduct& p)
{
    // find() reads these same names, so a name changed here must change there too.
    const std::pair<const char*, QString> strings[] = {
        {"ProductCode", p.productCode},   {"UpgradeCode", p.upgradeCode},         {"DisplayName", p.productName},
        {"Publisher", p.manufacturer},    {"DisplayVersion", p.version},          {"InstallLocation", p.installLocation},
        {"LocalPackage", p.localPackage},
    };
    for (const auto& [name, text] : strings) {
        if (!ok(key.setValue(QString::fromLatin1(name), RegValue::string(text))))
            return false;
    }
    // The multi-string keeps each path as an entry of its own, so no separator has to be chosen or
    // escaped.
    return ok(key.setValue(QStringLiteral("Language"), RegValue::dword(p.language)))
        && ok(key.setValue(QStringLiteral("InstalledFiles"), RegValue::multiString(p.files)));
}

bool writeComponentsAndCommands(const RegKey& key, const InstalledProduct& p)
{
    // This key is created even for a product without components, while the command key appears
    // only with the first command. The readers accept a missing key in both cases.
    RegKey components;
    if (!ok(key.createSubKey(kComponentsKey, components)))
        return false;
    for (const InstalledComponent& component : p.components) {
        if (!ok(components.setValue(component.code, RegValue::string(component.keyPath))))
            return false;
    }
    for (qsizetype i = 0; i < p.preUninstall.size(); ++i) {
        RegKey command;
        // The index is padded to four digits, so command 2 becomes "PreUninstall\0002" and command
        // 10 "PreUninstall\0010". Without the zeros "10" would sort before "2" and the commands
        // would be read back in the wrong order.
        const QString name = kCommandsKey + u'\\' + QStringLiteral("%1").arg(i, 4, 10, QChar(u'0'));
        if (!ok(key.createSubKey(name, command))
            || !ok(command.setValue(QStringLiteral("Program"), RegValue::string(p.preUninstall[i].program)))
            || !ok(command.setValue(QStringLiteral("Arguments"), RegValue::multiString(p.preUninstall[i].arguments))))
            return false;
    }
    return true;
}

} // namespace

std::optional<InstalledProduct> ProductDatabase::find(const QString& productCode) const
{
    RegKey key;
    // The code is checked before it is joined to the key path, because an empty text would lead to
    // the product list itself and one with a backslash to a deeper key.
    if (!isBracedGuid(productCode) || !ok(RegKey::open(RegHive::LocalMachine, kProductsKey + u'\\' + productCode, key)))
        return std::nullopt;
    InstalledProduct p;
    // The key names the product: removing it removes this key, whatever its values say. The
    // stored value only gives back the case the package spelt it in.
    const QString stored = stringValue(key, QStringLiteral("ProductCode"));
    p.productCode = stored.compare(productCode, Qt::CaseInsensitive) == 0 ? stored : productCode;
    p.upgradeCode = stringValue(key, QStringLiteral("UpgradeCode"));
    // A key that another program wrote is not one of ours.
    if (!isBracedGuid(p.upgradeCode))
        return std::nullopt;
    p.productName = stringValue(key, QStringLiteral("DisplayName"));
    p.manufacturer = stringValue(key, QStringLiteral("Publisher"));
    p.version = stringValue(key, QStringLiteral("DisplayVersion"));
    // A record without a language is still accepted; the field starts at 0.
    key.queryDword(QStringLiteral("Language"), p.language);
    p.installLocation = stringValue(key, QStringLiteral("InstallLocation"));
    p.localPackage = stringValue(key, QStringLiteral("LocalPackage"));
    p.files = listValue(key, QStringLiteral("InstalledFiles"));
    p.components = readComponents(key);
    p.preUninstall = readCommands(key);
    // Comes last because it looks at the files and commands read just above.
    if (!hasSafePaths(p))
        return std::nullopt;
    return p;
}

QStringList ProductDatabase::relatedProducts(const QString& upgradeCode) const
{
    QStringList codes;
    RegKey products;
    QStringList names;
    // A list that cannot be opened or read gives the same empty result as an upgrade code without
    // products.
    if (!ok(RegKey::open(RegHive::LocalMachine, kProductsKey, products)) || !ok(products.subKeyNames(names)))
        return codes;
    for (const QString& name : std::as_const(names)) {
        // Going through find() leaves out the entries of other programs and records with refused
        // paths. A product removed since the names were listed is passed over in the same way.
        const auto product = find(name);
        if (product && product->upgradeCode.compare(upgradeCode, Qt::CaseInsensitive) == 0)
            codes.append(product->productCode);
    }
    return codes;
}

bool ProductDatabase::write(const InstalledProduct& p)
{
    RegKey products;
    RegKey key;
    // Uses create() so that the first product can be recorded where the list key does not exist
    // yet. The GUID check keeps an empty or nested name away from the deleteTree() calls below.
    if (!isBracedGuid(p.productCode) || !ok(RegKey::create(RegHive::LocalMachine, kProductsKey, products)))
        return false;
    // A record is replaced whole, never merged with an older one.
    products.deleteTree(p.productCode);
    // The order matters: the product's key must exist before the two helpers fill it, and the
    // chain stops at the first step that fails.
    const bool written = ok(products.createSubKey(p.productCode, key)) && writeValues(key, p)
        && writeComponentsAndCommands(key, p);
    // Takes a partly filled key away again. The former record was deleted above and is not brought
    // back here, so a failed write leaves the product without one.
    if (!written)
        products.deleteTree(p.productCode);
    return written;
}

bool ProductDatabase::remove(const QString& productCode)
{
    RegKey products;
    // The GUID check comes first because deleteTree() removes a key with everything below it, and
    // the name must be that of a single product. The list is opened, not created: where there is
    // none, there is nothing to remove and the result is false.
    return isBracedGuid(productCode) && ok(RegKey::open(RegHive::LocalMachine, kProductsKey, products))
        && ok(products.deleteTree(productCode));
}

} // namespace msi
