// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/controller/InstallRegistry.h"

#include "platform/registry/Registry.h"

#include <QRegularExpression>

namespace {

// Stores and reads the installer's values beneath the manufacturer's registry key, writes run-once
// entries for the current user, and rebuilds this process's PATH from the machine's setting. The
// functions that take a product check its name and the manufacturer's before they open a key, so
// an unusable name fails without touching the registry. The manufacturer name is the only state;
// each call opens its own keys and reports failure through its return value, except RefreshPath(),
// which then leaves PATH as it was.
const QString kLangId = QStringLiteral("LangID");
const QString kUpdateKey = QStringLiteral("UpdateKey");
// The value is read into a buffer of this many bytes; a longer one is not taken.
constexpr qsizetype kMaxPathBytes = 3000;

bool isKeyName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'\\');
}

// A key whose names cannot be listed counts as not empty, so a failed query never leads to a
// deletion.
bool isEmptyKey(const RegKey& key)
{
    QStringList keys;
    QStringList values;
    return key.subKeyNames(keys) == RegResult::Success && keys.isEmpty()
        && key.valueNames(values) == RegResult::Success && values.isEmpty();
}

// Deletes `path` below `parent` when it holds nothing any more.
void deleteWhenEmpty(const QString& parent, const QString& name)
{
    RegKey parentKey;
    RegKey key;
    if (RegKey::open(RegHive::LocalMachine, parent, parentKey) != RegResult::Success
        || parentKey.openSubKey(name, key) != RegResult::Success || !isEmptyKey(key))
        return;
    parentKey.deleteSubKey(name);
}

} // namespace

InstallRegistry::InstallRegistry(QString manufacturer)
    : m_manufacturer(std::move(manufacturer))
{
}

bool InstallRegistry::isUsable(const QString& productGuid) const
{
    return isKeyName(m_manufacturer) && isKeyName(productGuid);
}

// Joins the name unchecked, so callers must have passed m_manufacturer through isKeyName() or
// isUsable() first.
QString InstallRegistry::installerKey() const
{
    return QStringLiteral("SOFTWARE\\") + m_manufacturer + QStringLiteral("\\Installer");
}

bool InstallRegistry::StoreLanguageId(const QString& productGuid, std::uint32_t lcid) const
{
    RegKey key;
    return isUsable(productGuid)
        && RegKey::create(RegHive::LocalMachine, installerKey() + u'\\' + productGuid, key) == RegResult::Success
        && key.setValue(kLangId, RegValue::dword(lcid)) == RegResult::Success;
}

QByteArray InstallRegistry::ReadUpdateKey() const
{
    RegKey key;
    QString pem;
    if (!isKeyName(m_manufacturer) || RegKey::open(RegHive::LocalMachine, installerKey(), key) != RegResult::Success
        || key.queryString(kUpdateKey, pem) != RegResult::Success)
        return {};
    return pem.toUtf8();
}

std::int64_t InstallRegistry::ReadLanguageId(const QString& productGuid) const
{
    RegKey key;
    std::uint32_t lcid = 0;
    // The value is 32 bits wide and unsigned, so -1 in the wider return type cannot be mistaken
    // for a stored number, not even for 0xFFFFFFFF.
    if (!isUsable(productGuid)
        || RegKey::open(RegHive::LocalMachine, installerKey() + u'\\' + productGuid, key) != RegResult::Success
        || key.queryDword(kLangId, lcid) != RegResult::Success)
        return -1;
    return lcid;
}

bool InstallRegistry::DeleteProductKey(const QString& productGuid) const
{
    RegKey installer;
    if (!isUsable(productGuid) || RegKey::open(RegHive::LocalMachine, installerKey(), installer) != RegResult::Success
        || installer.deleteTree(productGuid) != RegResult::Success)
        return false;
    const QString manufacturerKey = QStringLiteral("SOFTWARE\\") + m_manufacturer;
    // The order matters: the manufacturer's key can only be empty once "Installer" below it is
    // gone. Neither clean-up affects the result.
    deleteWhenEmpty(manufacturerKey, QStringLiteral("Installer"));
    deleteWhenEmpty(QStringLiteral("SOFTWARE"), m_manufacturer);
    return true;
}

bool InstallRegistry::RegisterRunOnce(const QString& path, const QString& arguments)
{
    // Either separator ends the folder part. With neither, lastIndexOf() gives -1 and mid(0) takes
    // the whole path; a path that ends in a separator leaves no name and is refused below.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.mid(slash + 1);
    // Quoted, so that a blank in the path cannot split it into a program and arguments.
    QString data = u'"' + path + u'"';
    if (!arguments.isEmpty())
        data += u' ' + arguments;
    RegKey key;
    return !name.isEmpty()
        && RegKey::create(RegHive::CurrentUser, QLatin1String(kRunOnceKey), key) == RegResult::Success
        && key.setValue(name, RegValue::string(data)) == RegResult::Success;
}

void InstallRegistry::RefreshPath()
{
    RegKey key;
    RegValue value;
    if (RegKey::open(RegHive::LocalMachine, QLatin1String(kEnvironmentKey), key) != RegResult::Success
        || key.queryValue(QStringLiteral("Path"), value) != RegResult::Success
        || (value.type() != RegType::ExpandString && value.type() != RegType::String)
        || value.rawData().size() > kMaxPathBytes)
        return;
    QString path = value.toString();
    // Group 1 holds the name from ${VAR}, group 2 the name from $VAR; only one of them is filled
    // in a match.
    static const QRegularExpression reference(QStringLiteral("\\$\\{(\\w+)\\}|\\$(\\w+)"));
    QString expanded;
    qsizetype last = 0;
    for (auto it = reference.globalMatch(path); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        // Copies the text since the last reference, then the variable's value; an unset variable
        // adds nothing. With HOME=/root, "$HOME/bin:/usr/bin" becomes "/root/bin:/usr/bin".
        // Inserted values are not scanned again, so a "$" in one cannot cause endless expansion.
        expanded += path.mid(last, match.capturedStart() - last) + qEnvironmentVariable(name.toLocal8Bit().constData());
        last = match.capturedEnd();
    }
    expanded += path.mid(last);
    if (!expanded.isEmpty())
        qputenv("PATH", expanded.left(kMaxPathBytes).toLocal8Bit());
}
