// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The application's per-user profile in the registry, laid out as the application framework
// keeps it: HKEY_CURRENT_USER\Software\<registry key>\<application name>\<section>, one value per
// entry (integers as REG_DWORD, strings as REG_SZ, blocks as REG_BINARY).
// A value of the wrong type reads as missing.
class AppProfile {
public:
    AppProfile(QString registryKey, QString applicationName);

    int getInt(const QString& section, const QString& entry, int defaultValue) const;
    QString getString(const QString& section, const QString& entry,
                      const QString& defaultValue = {}) const;
    std::optional<QByteArray> getBinary(const QString& section, const QString& entry) const;

    // False when the value could not be written.
    bool writeInt(const QString& section, const QString& entry, int value) const;
    bool writeString(const QString& section, const QString& entry, const QString& value) const;
    bool writeBinary(const QString& section, const QString& entry, const QByteArray& value) const;

    // HKCU path of the application's key (Software\<registry key>\<application name>).
    QString applicationKeyPath() const;

private:
    QString sectionPath(const QString& section) const;

    QString m_registryKey;
    QString m_applicationName;
};
