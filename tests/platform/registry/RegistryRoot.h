// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// Moves every hive, and the desktop's per-user data and settings that the composer's file
// association writes, into a temporary folder of the test's own for the test's lifetime.
class RegistryRoot {
public:
    RegistryRoot()
    {
        qputenv("ZINTRO_REGISTRY_ROOT", m_dir.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toLocal8Bit());
    }
    ~RegistryRoot()
    {
        qunsetenv("ZINTRO_REGISTRY_ROOT");
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
    }
    RegistryRoot(const RegistryRoot&) = delete;
    RegistryRoot& operator=(const RegistryRoot&) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
