// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// Moves every hive into a temporary folder of the test's own for the test's lifetime.
class RegistryRoot {
public:
    RegistryRoot() { qputenv("ZINTRO_REGISTRY_ROOT", m_dir.path().toLocal8Bit()); }
    ~RegistryRoot() { qunsetenv("ZINTRO_REGISTRY_ROOT"); }
    RegistryRoot(const RegistryRoot&) = delete;
    RegistryRoot& operator=(const RegistryRoot&) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
