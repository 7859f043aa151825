// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Relative names inside the payload. The payload layout uses "\" as separator and the 7z
// archive "/"; both are accepted and compared as "/".
namespace payload {

QString normalizeSeparators(const QString& name);

// folder + name, with one "/" between them when the folder is not empty and lacks it.
QString joinRelative(const QString& folder, const QString& name);

// An item name that may be written below a target folder: not empty, not absolute and with
// no ".." component, so that no archive item or configured name escapes the target.
bool isSafeRelativeName(const QString& name);

// True when the item's name ends with `wanted` at a folder boundary, compared
// case-insensitively with separators normalised: "Skin.icf" matches "Resources/Graphic/Skin.icf",
// "button_down.png" does not match "bigbutton_down.png".
bool nameEndsWith(const QString& itemName, const QString& wanted);

} // namespace payload
