// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/registry/Profile.h"

#include "platform/registry/Registry.h"

namespace {

// Stores and fetches typed settings under the current user's hive, one registry key per section.
// The getters and writers build a path with sectionPath and go through readValue or writeValue,
// which open or create the key afresh, so no handle is kept between calls. A failed open, a
// missing entry and a wrong type all look the same to a getter's caller.
std::optional<RegValue> readValue(const QString& path, const QString& entry, RegType type)
{
    RegKey key;
    RegValue value;
    if (RegKey::open(RegHive::CurrentUser, path, key) != RegResult::Success
        || key.queryValue(entry, value) != RegResult::Success || value.type() != type)
        return std::nullopt;
    return value;
}

bool writeValue(const QString& path, const QString& entry, const RegValue& value)
{
    RegKey key;
    // create also succeeds on an existing key, so the first write to a section needs no setup.
    // setValue runs only once the key is there.
    return RegKey::create(RegHive::CurrentUser, path, key) == RegResult::Success
        && key.setValue(entry, value) == RegResult::Success;
}

} // namespace

AppProfile::AppProfile(QString registryKey, QString applicationName)
    : m_registryKey(std::move(registryKey)), m_applicationName(std::move(applicationName))
{
}

QString AppProfile::applicationKeyPath() const
{
    // With registry key "Vendor" and application "App", section "Window" ends up at
    // Software\Vendor\App\Window.
    return QStringLiteral("Software\\") + m_registryKey + QLatin1Char('\\') + m_applicationName;
}

QString AppProfile::sectionPath(const QString& section) const
{
    return applicationKeyPath() + QLatin1Char('\\') + section;
}

int AppProfile::getInt(const QString& section, const QString& entry, int defaultValue) const
{
    const auto value = readValue(sectionPath(section), entry, RegType::Dword);
    // The cast undoes the one in writeInt: -1 is stored as 0xFFFFFFFF and comes back as -1.
    return value ? int(value->toDword()) : defaultValue;
}

QString AppProfile::getString(const QString& section, const QString& entry,
                              const QString& defaultValue) const
{
    // The type must match exactly, so an ExpandString entry gives the default. A stored empty
    // string is returned as it is, not replaced by the default.
    const auto value = readValue(sectionPath(section), entry, RegType::String);
    return value ? value->toString() : defaultValue;
}

std::optional<QByteArray> AppProfile::getBinary(const QString& section, const QString& entry) const
{
    const auto value = readValue(sectionPath(section), entry, RegType::Binary);
    // An entry holding zero bytes gives an empty array, which callers can tell from nullopt for a
    // missing one.
    return value ? std::optional(value->toBinary()) : std::nullopt;
}

bool AppProfile::writeInt(const QString& section, const QString& entry, int value) const
{
    return writeValue(sectionPath(section), entry, RegValue::dword(std::uint32_t(value)));
}

bool AppProfile::writeString(const QString& section, const QString& entry, const QString& value) const
{
    return writeValue(sectionPath(section), entry, RegValue::string(value));
}

bool AppProfile::writeBinary(const QString& section, const QString& entry, const QByteArray& value) const
{
    return writeValue(sectionPath(section), entry, RegValue::binary(value));
}
