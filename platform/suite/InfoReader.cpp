// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/InfoReader.h"

#include "platform/suite/RegistryAccess.h"

#include <QRegularExpression>

namespace suiteinfo {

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
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9 ._-]{1,64}$"));
    static const QRegularExpression dots(QStringLiteral("^\\.+$"));
    return safe.match(value).hasMatch() && !dots.match(value).hasMatch();
}

} // namespace suiteinfo

bool CORBL2InfoReader::ReadORBL()
{
    m_manufacturer = m_registry.readString(Hive::LocalMachine,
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
