// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// Moves the phones and the named events into temporary folders of the test's own for its lifetime.
class PhoneRoot {
public:
    PhoneRoot()
    {
        qputenv("ZINTRO_PHONE_ROOT", phones().toLocal8Bit());
        qputenv("ZINTRO_EVENT_ROOT", events().toLocal8Bit());
    }
    ~PhoneRoot()
    {
        qunsetenv("ZINTRO_PHONE_ROOT");
        qunsetenv("ZINTRO_EVENT_ROOT");
    }
    PhoneRoot(const PhoneRoot&) = delete;
    PhoneRoot& operator=(const PhoneRoot&) = delete;

    QString phones() const { return m_dir.filePath(QStringLiteral("phones")); }
    QString events() const { return m_dir.filePath(QStringLiteral("events")); }

    // A connected phone: its folder with the model file.
    bool addPhone(const QString& deviceId, const QByteArray& model) const
    {
        const QString folder = phones() + QLatin1Char('/') + deviceId;
        QFile file(folder + QStringLiteral("/model"));
        return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) && file.write(model) == model.size();
    }

private:
    QTemporaryDir m_dir;
};
