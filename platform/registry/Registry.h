// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// A registry of keys and typed values in the manner of the Windows registry, kept in text files.
//
// Hives: HKEY_LOCAL_MACHINE (the machine hive) and HKEY_CURRENT_USER (the user hive).
// HKEY_CLASSES_ROOT is a view of both "Software\Classes" keys: a key is taken from the user hive
// when it exists there, else from the machine hive; enumeration lists the subkeys of both.
// A key created under HKEY_CLASSES_ROOT goes into the user hive when its nearest existing ancestor
// is the user's, else into the machine hive.
//
// Key paths are separated by backslashes; key and value names compare without regard to case and
// keep the case they were created with. The empty value name is the key's default value.
//
// Storage: one file per hive, read and written whole under an exclusive lock (flock on a lock file
// beside it), replaced atomically by a temporary file and a rename, so concurrent writers in several
// processes lose nothing. A hive file that is cut short or damaged gives RegResult::BadDatabase and
// is never overwritten.
//
// Location: the folder named by the environment variable ZINTRO_REGISTRY_ROOT holds both hives
// (tests and portable runs). Without it the machine hive lies in /var/lib/zintro/registry and the
// user hive in $XDG_CONFIG_HOME/zintro/registry (~/.config when unset).
// The machine hive may be written only by root, or by the owner of its folder (a portable root);
// other writers get RegResult::AccessDenied.
//
// Thread use: every call stands alone; calls from several threads or processes are safe.

// Win32 result codes, with their numbers.
enum class RegResult : std::int32_t {
    Success = 0,
    FileNotFound = 2,
    AccessDenied = 5,
    InvalidParameter = 87,
    NoMoreItems = 259,
    BadDatabase = 1009,
    KeyDeleted = 1018,
    WriteFault = 29,
};

// Value types, with their Win32 numbers.
enum class RegType : std::uint32_t {
    None = 0,
    String = 1,       // REG_SZ
    ExpandString = 2, // REG_EXPAND_SZ
    Binary = 3,       // REG_BINARY
    Dword = 4,        // REG_DWORD
    MultiString = 7,  // REG_MULTI_SZ
};

enum class RegHive { ClassesRoot, CurrentUser, LocalMachine };

// What a create found (REG_CREATED_NEW_KEY, REG_OPENED_EXISTING_KEY).
enum class RegDisposition : std::uint32_t { CreatedNewKey = 1, OpenedExistingKey = 2 };

class RegValue {
public:
    RegValue() = default;
    static RegValue string(const QString& text, RegType type = RegType::String);
    static RegValue multiString(const QStringList& items);
    static RegValue dword(std::uint32_t number);
    static RegValue binary(const QByteArray& bytes);

    RegType type() const { return m_type; }
    // The text of a String or ExpandString value; empty for other types.
    QString toString() const;
    QStringList toStringList() const;
    std::uint32_t toDword() const;
    QByteArray toBinary() const { return m_bytes; }

    // The stored bytes: strings UTF-8 (items NUL-separated), DWORD little-endian, binary as is.
    static RegValue fromRaw(RegType type, const QByteArray& bytes);
    const QByteArray& rawData() const { return m_bytes; }

    bool operator==(const RegValue&) const = default;

private:
    RegType m_type = RegType::None;
    QByteArray m_bytes;
};

// A key: a hive and a path. Opening checks that the key exists; every operation reads the hive
// again, so a key deleted by someone else answers RegResult::KeyDeleted.
class RegKey {
public:
    RegKey() = default;

    static RegResult create(RegHive hive, const QString& path, RegKey& key,
                            RegDisposition* disposition = nullptr);
    static RegResult open(RegHive hive, const QString& path, RegKey& key);

    // Sub-keys relative to this key.
    RegResult createSubKey(const QString& path, RegKey& key,
                           RegDisposition* disposition = nullptr) const;
    RegResult openSubKey(const QString& path, RegKey& key) const;

    RegResult queryValue(const QString& name, RegValue& value) const;
    // Shorthands: FileNotFound when missing, InvalidParameter when of another type.
    RegResult queryString(const QString& name, QString& text) const;
    RegResult queryDword(const QString& name, std::uint32_t& number) const;

    RegResult setValue(const QString& name, const RegValue& value) const;
    RegResult deleteValue(const QString& name) const;

    // Deletes a subkey that has no subkeys of its own (RegDeleteKey); AccessDenied when it has some.
    RegResult deleteSubKey(const QString& path) const;
    // Deletes a subkey with everything below it; an empty path empties this key (RegDeleteTree).
    RegResult deleteTree(const QString& path) const;
    // Copies the values and subkeys of a subkey (empty path: this key) into `destination`.
    RegResult copyTree(const QString& path, const RegKey& destination) const;

    // Enumeration by index in name order; NoMoreItems past the end.
    RegResult enumKey(int index, QString& name) const;
    RegResult enumValue(int index, QString& name, RegValue* value = nullptr) const;
    RegResult subKeyNames(QStringList& names) const;
    RegResult valueNames(QStringList& names) const;

    RegHive hive() const { return m_hive; }
    const QString& path() const { return m_path; }
    bool isValid() const { return m_valid; }

private:
    RegKey(RegHive hive, QString path) : m_hive(hive), m_path(std::move(path)), m_valid(true) {}
    QString childPath(const QString& sub) const;

    RegHive m_hive = RegHive::CurrentUser;
    QString m_path;
    bool m_valid = false;
};

namespace registry {

// Folder of each hive's file, as the environment gives it now.
QString machineHiveFolder();
QString userHiveFolder();

// Whether a process with `uid` may write a machine hive whose folder is owned by `folderOwner`.
bool mayWriteMachineHive(std::uint32_t uid, std::uint32_t folderOwner);

} // namespace registry
