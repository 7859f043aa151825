// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/InfoReader.h"

#include <QRegularExpression>

namespace suiteinfo {

// Builds the suite's registry key paths, reads string values and vets the manufacturer name.
// ReadORBL has to run first: it keeps the name just as it was read, and GetUIManufacturer judges
// that stored copy without touching the registry again.
QString suiteKey(const QString& manufacturer)
{
    return QStringLiteral("SOFTWARE\\") + manufacturer + QStringLiteral("\\Orbisk");
}

QString manufacturerKey(const QString& manufacturer)
{
    return QStringLiteral("SOFTWARE\\") + manufacturer;
}

bool isSafeName(const QString& value)
{
    // Backslash and slash are excluded, so a name cannot add a level to a key or file path.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9 ._-]{1,64}$"));
    // Names such as ".." pass the first pattern but would lead upward as a path component.
    static const QRegularExpression dots(QStringLiteral("^\\.+$"));
    return safe.match(value).hasMatch() && !dots.match(value).hasMatch();
}

std::optional<QString> readString(RegHive hive, const QString& key, const QString& valueName)
{
    RegKey opened;
    QString text;
    if (RegKey::open(hive, key, opened) != RegResult::Success ||
        opened.queryString(valueName, text) != RegResult::Success)
        return std::nullopt;
    return text;
}

} // namespace suiteinfo

bool CORBL2InfoReader::ReadORBL()
{
    // Assigned even on failure, so a failed second read clears the earlier name.
    m_manufacturer = suiteinfo::readString(RegHive::LocalMachine,
                                           QLatin1String(suiteinfo::kInstallationKey),
                                           QLatin1String(suiteinfo::kManufacturerValue));
    return m_manufacturer.has_value();
}

CORBL2InfoReader::Manufacturer CORBL2InfoReader::GetUIManufacturer() const
{
    if (!m_manufacturer)
        return {Status::NotInstalled, {}};
    // The name goes into key paths, ProgIDs and a clipboard format name.
    if (!suiteinfo::isSafeName(*m_manufacturer))
        return {Status::Unusable, {}};
    return {Status::Ok, *m_manufacturer};
}
