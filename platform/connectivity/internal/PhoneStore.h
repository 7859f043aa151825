// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// Phones as folders: <root>/<device id>/ holds the file "model" and one folder per message folder,
// named "<kind>-<folder id>", whose items are files named by their 8-byte id in 16 hex digits.
// The root is the folder that ZINTRO_PHONE_ROOT names, else $XDG_DATA_HOME/zintro/phones
// (~/.local/share when unset).
namespace phonestore {

QString rootFolder();

// The folder of a connected phone; nothing for an unknown device or an id that is not one name.
std::optional<QString> phoneFolder(const QString& deviceId);

// Number of message folders of the phone that hold at least one item.
std::uint32_t folderCount(const QString& phone);

// Stores a new item atomically and gives its id; nothing when it cannot be written.
std::optional<std::uint64_t> addItem(const QString& phone, std::uint32_t kind,
                                     std::uint32_t folderId, const QByteArray& bytes);

} // namespace phonestore
