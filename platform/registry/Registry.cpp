// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/Registry.h"

#include "platform/registry/internal/HiveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <type_traits>

using registry::internal::Access;
using registry::internal::foldName;
using registry::internal::HiveNode;
using registry::internal::splitPath;
using registry::internal::withHive;

namespace registry {

// Implements registry keys and values on top of hive files that are opened anew for each
// operation. A RegKey holds just a hive, a path and a valid flag; its methods turn these into a
// Location, then run a callback on the node through readKey or writeKey, which reach the file
// through withHive. Callbacks that write set a modified flag to report a change. ClassesRoot has
// no file of its own: locate and locateForCreate map it to the user's or the machine's
// Software\Classes before any file is touched.
QString machineHiveFolder()
{
    const QString root = qEnvironmentVariable("ZINTRO_REGISTRY_ROOT");
    return root.isEmpty() ? QStringLiteral("/var/lib/zintro/registry") : root;
}

QString userHiveFolder()
{
    // The override wins over XDG_CONFIG_HOME and is used without a subfolder, so both hives then
    // share one folder under different file names.
    const QString root = qEnvironmentVariable("ZINTRO_REGISTRY_ROOT");
    if (!root.isEmpty())
        return root;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/zintro/registry");
}

bool mayWriteMachineHive(std::uint32_t uid, std::uint32_t folderOwner)
{
    // With a folder owned by uid 1000, uids 0 and 1000 may write; with one owned by root, only uid
    // 0 may.
    return uid == 0 || uid == folderOwner;
}

} // namespace registry

namespace {

// Prefix put before every ClassesRoot path. Its length also ends the ancestor search in
// locateForCreate.
const QStringList kClassesPath{QStringLiteral("Software"), QStringLiteral("Classes")};

QString hiveFile(RegHive hive)
{
    return hive == RegHive::LocalMachine
        ? registry::machineHiveFolder() + QStringLiteral("/HKLM.hive")
        : registry::userHiveFolder() + QStringLiteral("/HKCU.hive");
}

// The owner of the machine hive's folder, or of its nearest existing parent.
std::uint32_t machineFolderOwner()
{
    QString folder = registry::machineHiveFolder();
    struct stat info {};
    // Climbs until stat succeeds, so the check also works before the folder has been created: the
    // owner of the nearest existing parent then decides.
    while (::stat(QFile::encodeName(folder).constData(), &info) != 0) {
        const QString parent = QFileInfo(folder).absolutePath();
        // The file system root is its own parent. Stopping here prevents an endless loop, and
        // owner 0 leaves writing to root.
        if (parent == folder)
            return 0;
        folder = parent;
    }
    return info.st_uid;
}

struct Location {
    RegHive hive; // never ClassesRoot
    QStringList segments;
};

bool keyExists(RegHive hive, const QStringList& segments)
{
    // Turns true only if the callback runs and finds the node.
    bool found = false;
    withHive(hiveFile(hive), Access::Read, [&](HiveNode& root, bool&) {
        found = root.find(segments) != nullptr;
        return RegResult::Success;
    });
    return found;
}

// Where a key lies. Under HKEY_CLASSES_ROOT: in the user's classes when it exists there, else in
// the machine's.
Location locate(RegHive hive, const QString& path)
{
    if (hive != RegHive::ClassesRoot)
        return {hive, splitPath(path)};
    const QStringList segments = kClassesPath + splitPath(path);
    // The choice is made per full path, so a parent and its child can resolve to different hives.
    return {keyExists(RegHive::CurrentUser, segments) ? RegHive::CurrentUser : RegHive::LocalMachine,
            segments};
}

// Where a new key under HKEY_CLASSES_ROOT goes: beside its nearest existing ancestor, in the user's
// classes when that ancestor is the user's, else in the machine's.
Location locateForCreate(RegHive hive, const QString& path)
{
    if (hive != RegHive::ClassesRoot)
        return {hive, splitPath(path)};
    const QStringList segments = kClassesPath + splitPath(path);
    // Tries the full path first, then ever shorter ones. For a\b\c the lengths are 5, 4 and 3;
    // Software\Classes itself is not tried, so a class with no existing ancestor goes to the
    // machine hive.
    for (qsizetype length = segments.size(); length > kClassesPath.size(); --length) {
        const QStringList ancestor = segments.mid(0, length);
        if (keyExists(RegHive::CurrentUser, ancestor))
            return {RegHive::CurrentUser, segments};
        // The user hive was asked first at this length, so a hit here means the nearest ancestor
        // is the machine's alone, and shorter user ancestors must not count.
        if (keyExists(RegHive::LocalMachine, ancestor))
            break;
    }
    return {RegHive::LocalMachine, segments};
}

// The caller picks whenMissing: FileNotFound when a path is being looked up, KeyDeleted when an
// already opened key has gone.
RegResult readKey(const Location& at, RegResult whenMissing,
                  const std::function<RegResult(HiveNode&)>& work)
{
    return withHive(hiveFile(at.hive), Access::Read, [&](HiveNode& root, bool&) {
        HiveNode* node = root.find(at.segments);
        return node ? work(*node) : whenMissing;
    });
}

RegResult writeHive(RegHive hive, const std::function<RegResult(HiveNode&, bool&)>& work)
{
    // Checked before the hive is opened for writing, with the effective uid. The user hive has no
    // such check here.
    if (hive == RegHive::LocalMachine
        && !registry::mayWriteMachineHive(::geteuid(), machineFolderOwner()))
        return RegResult::AccessDenied;
    return withHive(hiveFile(hive), Access::Write, work);
}

// Looks the node up but does not create it; only create makes missing keys.
RegResult writeKey(const Location& at, RegResult whenMissing,
                   const std::function<RegResult(HiveNode&, bool&)>& work)
{
    return writeHive(at.hive, [&](HiveNode& root, bool& modified) {
        HiveNode* node = root.find(at.segments);
        return node ? work(*node, modified) : whenMissing;
    });
}

// Merges recursively. Source values replace target values of the same folded name, spelling
// included, while entries found only in the target stay.
void mergeInto(HiveNode& target, const HiveNode& source)
{
    for (const auto& [folded, entry] : source.values)
        target.values[folded] = entry;
    for (const auto& [folded, child] : source.children) {
        auto [it, inserted] = target.children.try_emplace(folded);
        // A fresh node needs its display name set; an existing child keeps the spelling it has.
        if (inserted)
            it->second.name = child.name;
        mergeInto(it->second, child);
    }
}

template <typename Map>
QStringList sortedNames(const Map& map)
{
    // std::map keeps the folded names in order already.
    QStringList names;
    for (const auto& [folded, entry] : map) {
        // Child nodes carry their name as a member, while values are pairs of name and RegValue.
        // The compile-time branch is needed because neither expression compiles for the other map.
        if constexpr (std::is_same_v<typename Map::mapped_type, HiveNode>)
            names.append(entry.name);
        else
            names.append(entry.first);
    }
    return names;
}

} // namespace

// ---- RegValue

RegValue RegValue::string(const QString& text, RegType type)
{
    // Any type other than ExpandString is stored as String, so this factory cannot produce a text
    // value labelled Binary or Dword.
    return fromRaw(type == RegType::ExpandString ? type : RegType::String, text.toUtf8());
}

RegValue RegValue::multiString(const QStringList& items)
{
    // No terminator follows the last item: "a" and "b" become the three bytes 61 00 62.
    return fromRaw(RegType::MultiString, items.join(QChar(0)).toUtf8());
}

RegValue RegValue::dword(std::uint32_t number)
{
    QByteArray bytes(4, '\0');
    // The byte order is fixed whatever the host: 258 is stored as 02 01 00 00.
    qToLittleEndian(number, bytes.data());
    return fromRaw(RegType::Dword, bytes);
}

RegValue RegValue::binary(const QByteArray& bytes)
{
    return fromRaw(RegType::Binary, bytes);
}

RegValue RegValue::fromRaw(RegType type, const QByteArray& bytes)
{
    RegValue value;
    value.m_type = type;
    value.m_bytes = bytes;
    return value;
}

QString RegValue::toString() const
{
    return m_type == RegType::String || m_type == RegType::ExpandString ? QString::fromUtf8(m_bytes)
                                                                        : QString();
}

QStringList RegValue::toStringList() const
{
    // Splitting an empty string would give one empty item, so empty data is answered with an empty
    // list first.
    if (m_type != RegType::MultiString || m_bytes.isEmpty())
        return {};
    return QString::fromUtf8(m_bytes).split(QChar(0));
}

std::uint32_t RegValue::toDword() const
{
    // fromRaw accepts any bytes for any type, so the length is checked before four bytes are read.
    return m_type == RegType::Dword && m_bytes.size() == 4 ? qFromLittleEndian<std::uint32_t>(m_bytes.constData())
                                                           : 0;
}

// ---- RegKey

QString RegKey::childPath(const QString& sub) const
{
    if (sub.isEmpty())
        return m_path;
    // A key at the hive's root has an empty path; joining it plainly would put a backslash in
    // front.
    return m_path.isEmpty() ? sub : m_path + QLatin1Char('\\') + sub;
}

RegResult RegKey::create(RegHive hive, const QString& path, RegKey& key, RegDisposition* disposition)
{
    if (!registry::internal::validKeyPath(splitPath(path)))
        return RegResult::InvalidParameter;
    const Location at = locateForCreate(hive, path);
    bool created = false;
    const RegResult result = writeHive(at.hive, [&](HiveNode& root, bool& modified) {
        root.make(at.segments, created);
        // Opening an existing key reports no change to the hive.
        modified = created;
        return RegResult::Success;
    });
    if (result != RegResult::Success)
        return result;
    if (disposition)
        *disposition = created ? RegDisposition::CreatedNewKey : RegDisposition::OpenedExistingKey;
    // Keeps the hive the caller named, not the resolved one, so a ClassesRoot key is located again
    // on each use. The output key is assigned only after success.
    key = RegKey(hive, splitPath(path).join(QLatin1Char('\\')));
    return RegResult::Success;
}

RegResult RegKey::open(RegHive hive, const QString& path, RegKey& key)
{
    // The callback has nothing to do: reaching it already proves that the key exists.
    const RegResult result =
        readKey(locate(hive, path), RegResult::FileNotFound, [](HiveNode&) { return RegResult::Success; });
    if (result == RegResult::Success)
        key = RegKey(hive, splitPath(path).join(QLatin1Char('\\')));
    return result;
}

RegResult RegKey::createSubKey(const QString& path, RegKey& key, RegDisposition* disposition) const
{
    if (!m_valid)
        return RegResult::InvalidParameter;
    return create(m_hive, childPath(path), key, disposition);
}

RegResult RegKey::openSubKey(const QString& path, RegKey& key) const
{
    if (!m_valid)
        return RegResult::InvalidParameter;
    return open(m_hive, childPath(path), key);
}

// Tells two absences apart: KeyDeleted when the key itself is gone, FileNotFound when the key
// lacks this value.
RegResult RegKey::queryValue(const QString& name, RegValue& value) const
{
    if (!m_valid)
        return RegResult::InvalidParameter;
    return readKey(locate(m_hive, m_path), RegResult::KeyDeleted, [&](HiveNode& node) {
        auto it = node.values.find(foldName(name));
        if (it == node.values.end())
            return RegResult::FileNotFound;
        // The map entry holds the name as written and then the value, hence the double second.
        value = it->second.second;
        return RegResult::Success;
    });
}

RegResult RegKey::queryString(const QString& name, QString& text) const
{
    RegValue value;
    const RegResult result = queryValue(name, value);
    if (result != RegResult::Success)
        return result;
    // Checked here because toString would answer an empty text for another type, which looks like
    // a real empty value. On failure the caller's text stays untouched.
    if (value.type() != RegType::String && value.type() != RegType::ExpandString)
        return RegResult::InvalidParameter;
    text = value.toString();
    return RegResult::Success;
}

RegResult RegKey::queryDword(const QString& name, std::uint32_t& number) const
{
    RegValue value;
    const RegResult result = queryValue(name, value);
    if (result != RegResult::Success)
        return result;
    // Without this check a value of another type would read as the number 0.
    if (value.type() != RegType::Dword)
        return RegResult::InvalidParameter;
    number = value.toDword();
    return RegResult::Success;
}

RegResult RegKey::setValue(const QString& name, const RegValue& value) const
{
    // A default-constructed RegValue has type None and is refused, so a value must come from one
    // of the factories.
    if (!m_valid || value.type() == RegType::None)
        return RegResult::InvalidParameter;
    return writeKey(locate(m_hive, m_path), RegResult::KeyDeleted, [&](HiveNode& node, bool& modified) {
        // Replaces the stored name too: writing "SIZE" over "Size" leaves one value, now spelled
        // "SIZE".
        node.values[foldName(name)] = {name, value};
        modified = true;
        return RegResult::Success;
    });
}

RegResult RegKey::deleteValue(const QString& name) const
{
    if (!m_valid)
        return RegResult::InvalidParameter;
    return writeKey(locate(m_hive, m_path), RegResult::KeyDeleted, [&](HiveNode& node, bool& modified) {
        modified = node.values.erase(foldName(name)) > 0;
        return modified ? RegResult::Success : RegResult::FileNotFound;
    });
}

RegResult RegKey::deleteSubKey(const QString& path) const
{
    if (!m_valid || splitPath(path).isEmpty())
        return RegResult::InvalidParameter;
    // Resolves the full child path before its last part is taken off. Under ClassesRoot the child
    // decides the hive; locating the parent instead could pick the hive that lacks the child.
    Location at = locate(m_hive, childPath(path));
    const QString last = foldName(at.segments.takeLast());
    return writeKey(at, RegResult::FileNotFound, [&](HiveNode& parent, bool& modified) {
        auto it = parent.children.find(last);
        if (it == parent.children.end())
            return RegResult::FileNotFound;
        // Only subkeys block the deletion; values in the key go with it.
        if (!it->second.children.empty())
            return RegResult::AccessDenied;
        parent.children.erase(it);
        modified = true;
        return RegResult::Success;
    });
}

RegResult RegKey::deleteTree(const QString& path) const
{
    if (!m_valid)
        return RegResult::InvalidParameter;
    Location at = locate(m_hive, childPath(path));
    // With no subkey named, the key stays and only its contents go. Emptying an already empty key
    // succeeds and reports no change.
    if (splitPath(path).isEmpty()) {
        return writeKey(at, RegResult::KeyDeleted, [](HiveNode& node, bool& modified) {
            modified = !node.children.empty() || !node.values.empty();
            node.children.clear();
            node.values.clear();
            return RegResult::Success;
        });
    }
    const QString last = foldName(at.segments.takeLast());
    return writeKey(at, RegResult::FileNotFound, [&](HiveNode& parent, bool& modified) {
        // Erasing the node drops its whole subtree, since children are held inside their parent.
        modified = parent.children.erase(last) > 0;
        return modified ? RegResult::Success : RegResult::FileNotFound;
    });
}

RegResult RegKey::copyTree(const QString& path, const RegKey& destination) const
{
    if (!m_valid || !destination.m_valid)
        return RegResult::InvalidParameter;
    // A private copy lets the read finish before the write begins, so the hive is not opened
    // inside its own callback. It also keeps the source fixed when the destination lies within it.
    HiveNode source;
    const RegResult read = readKey(locate(m_hive, childPath(path)), RegResult::FileNotFound,
                                   [&](HiveNode& node) {
                                       source = node;
                                       return RegResult::Success;
                                   });
    if (read != RegResult::Success)
        return read;
    // The destination must still exist, and it receives the contents of the source, not a subkey
    // with the source's name.
    return writeKey(locate(destination.m_hive, destination.m_path), RegResult::KeyDeleted,
                    [&](HiveNode& node, bool& modified) {
                        mergeInto(node, source);
                        modified = true;
                        return RegResult::Success;
                    });
}

RegResult RegKey::subKeyNames(QStringList& names) const
{
    if (!m_valid)
        return RegResult::InvalidParameter;
    if (m_hive != RegHive::ClassesRoot) {
        return readKey(locate(m_hive, m_path), RegResult::KeyDeleted, [&](HiveNode& node) {
            names = sortedNames(node.children);
            return RegResult::Success;
        });
    }
    // The merged view lists the subkeys of both hives, the user's spelling first.
    const QStringList segments = kClassesPath + splitPath(m_path);
    std::map<QString, QString> merged;
    bool anyFound = false;
    // The order matters: the user hive comes second, so its spelling overwrites the machine's for
    // the same folded name. "Foo" in the machine hive and "foo" in the user's list once, as "foo".
    for (RegHive hive : {RegHive::LocalMachine, RegHive::CurrentUser}) {
        const RegResult result = readKey({hive, segments}, RegResult::FileNotFound, [&](HiveNode& node) {
            for (const auto& [folded, child] : node.children)
                merged[folded] = child.name;
            return RegResult::Success;
        });
        // A key may be absent from one hive; any other failure ends the call rather than giving
        // half a list.
        if (result == RegResult::Success)
            anyFound = true;
        else if (result != RegResult::FileNotFound)
            return result;
    }
    if (!anyFound)
        return RegResult::KeyDeleted;
    names.clear();
    for (const auto& [folded, name] : merged)
        names.append(name);
    return RegResult::Success;
}

RegResult RegKey::valueNames(QStringList& names) const
{
    if (!m_valid)
        return RegResult::InvalidParameter;
    // Unlike subKeyNames, this does not merge: a ClassesRoot key lists the values of the one hive
    // that locate picks.
    return readKey(locate(m_hive, m_path), RegResult::KeyDeleted, [&](HiveNode& node) {
        names = sortedNames(node.values);
        return RegResult::Success;
    });
}

RegResult RegKey::enumKey(int index, QString& name) const
{
    // The list is built anew on each call, so indexes shift when keys change. Deleting the key at
    // index 0 moves the next one to 0, and a loop that also counts up would skip it.
    QStringList names;
    const RegResult result = subKeyNames(names);
    if (result != RegResult::Success)
        return result;
    if (index < 0 || index >= names.size())
        return RegResult::NoMoreItems;
    name = names.at(index);
    return RegResult::Success;
}

RegResult RegKey::enumValue(int index, QString& name, RegValue* value) const
{
    QStringList names;
    const RegResult result = valueNames(names);
    if (result != RegResult::Success)
        return result;
    if (index < 0 || index >= names.size())
        return RegResult::NoMoreItems;
    name = names.at(index);
    // The value is fetched in a second read of the hive, so this can still answer FileNotFound or
    // KeyDeleted if another process removed it in between.
    return value ? queryValue(name, *value) : RegResult::Success;
}
