// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The 8-byte identifier of an item in a phone folder.
using PhoneItemId = std::array<std::uint8_t, 8>;

// The id that a command line names: its first 16 characters as 8 bytes of two hex digits each;
// any other character, and characters missing from a shorter text, count as 0.
PhoneItemId phoneItemIdFromText(const QString& text);

// The id as 16 upper-case hex digits, the only form in which an id becomes part of a file name.
QString phoneItemIdText(const PhoneItemId& id);

// The phone folder type of a folder reference such as "FolderID:4": the decimal number after
// the first ':' when it is 4, 5 or 6, else 0.
int phoneFolderTypeFromReference(const QString& reference);
