// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The message folders of one phone (see platform/phones for where phones are): one folder per
// message folder, named "<kind>-<folder id>" in decimal, whose items are files named by their
// 8-byte id in 16 hex digits.
//
// Nothing inside a phone folder is followed when it is a link: a linked message folder or item
// is not the phone's, so it is neither listed, read nor written through.
namespace phonestore {

struct StoredItem {
    std::uint32_t kind = 0;
    std::uint32_t folderId = 0;
    std::uint64_t id = 0;
};

struct ItemContent {
    QByteArray bytes;
    std::int64_t modified = 0; // seconds since 1970, UTC
};

// Items larger than this are not read: no message a phone takes comes near it.
constexpr std::int64_t kMaxItemBytes = 16 * 1024 * 1024;

// Number of message folders of the phone that hold at least one item.
std::uint32_t folderCount(const QString& phone);

// The items of every message folder of `kind`, ordered by folder and id.
std::vector<StoredItem> listItems(const QString& phone, std::uint32_t kind);

// The item with `id`, wherever it lies on the phone; nothing when there is none or it cannot be
// read (or is larger than kMaxItemBytes).
std::optional<ItemContent> readItem(const QString& phone, std::uint64_t id);

// Stores `bytes` as a new item and gives its id; nothing when it cannot be written. The item is
// written under a temporary name and then linked to its id, which fails for a taken name, so
// an existing item (or anything else of that name) is never replaced, and two writers never
// share an id. Ids count up from the highest one taken and never wrap: past the last id the
// lowest free one is used.
std::optional<std::uint64_t> addItem(const QString& phone, std::uint32_t kind,
                                     std::uint32_t folderId, const QByteArray& bytes);

} // namespace phonestore
