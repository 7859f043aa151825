// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStandardPaths>
#include <QString>

// The folder that holds the connected phones, one sub-folder each: ZINTRO_PHONE_ROOT, else
// $XDG_DATA_HOME/zintro/phones (~/.local/share when unset). Header only: the connectivity
// library and the suite's file dialog both look there without linking each other.
inline QString phoneRootFolder()
{
    const QString root = qEnvironmentVariable("ZINTRO_PHONE_ROOT");
    if (!root.isEmpty())
        return root;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/zintro/phones");
}
