// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/registry/Registry.h"

#include <QString>

#include <optional>

// Where the suite records its installation, independent of its manufacturer.
namespace suiteinfo {
inline constexpr char kInstallationKey[] = "SOFTWARE\\Orbisk\\Installation";
inline constexpr char kManufacturerValue[] = "UIManufacturer";
inline constexpr char kCurrentLanguage[] = "Current Language";
inline constexpr char kCurrentResource[] = "Current Resource";
inline constexpr char kCommonHelpPath[] = "CommonHelpPath";

// "SOFTWARE\<manufacturer>\Orbisk": the suite's key, with the current language and resource.
QString suiteKey(const QString& manufacturer);
// "SOFTWARE\<manufacturer>": the manufacturer's key, with the common help path.
QString manufacturerKey(const QString& manufacturer);

// Whether a value may become part of a file name or a key path: 1 to 64 letters, digits,
// blanks, '.', '-' or '_', and not only dots.
bool isSafeName(const QString& value);

// A string value; nullopt when the key or the value is missing or not a string.
std::optional<QString> readString(RegHive hive, const QString& key, const QString& valueName);
} // namespace suiteinfo

// Reads the suite's installation information from the machine hive.
class CORBL2InfoReader {
public:
    enum class Status { Ok, NotInstalled, Unusable };
    struct Manufacturer {
        Status status = Status::NotInstalled;
        QString name;
    };

    // Reads the installation record; false when the suite is not installed.
    bool ReadORBL();
    // The manufacturer name the suite shows. NotInstalled without a record; Unusable when the
    // record holds a name that cannot be used in key paths and names.
    Manufacturer GetUIManufacturer() const;

private:
    std::optional<QString> m_manufacturer;
};
