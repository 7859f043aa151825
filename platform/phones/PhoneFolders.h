// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <vector>

// Phones as folders: each folder <root>/<device id>/ that holds a file "model" is a connected
// phone. The root is the folder that ZINTRO_PHONE_ROOT names, else $XDG_DATA_HOME/zintro/phones
// (~/.local/share when unset).
namespace phonefolders {

struct ConnectedPhone {
    QString deviceId;
    QString model;
};

QString rootFolder();

// The folder of a connected phone; nothing for an unknown device or an id that is not one name.
std::optional<QString> phoneFolder(const QString& deviceId);

// The phone's model name (the first line of its "model" file); nothing for an unknown device.
std::optional<QString> phoneModel(const QString& deviceId);

// Every connected phone, ordered by device id.
std::vector<ConnectedPhone> connectedPhones();

} // namespace phonefolders
