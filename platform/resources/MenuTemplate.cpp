// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resources/MenuTemplate.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
constexpr std::uint32_t kMenuMagic = 0x5A4D4E55;  // "ZMNU"
constexpr std::uint32_t kAccelMagic = 0x5A41434C; // "ZACL"

// Each list is its count followed by its items, and a pop-up's own list comes directly after its
// text. Children of other kinds are not written. The kind is stored as its enum number, so
// reordering MenuItem::Kind would change the meaning of existing data.
void writeItems(QDataStream& out, const std::vector<MenuItem>& items)
{
    out << static_cast<std::uint32_t>(items.size());
    for (const MenuItem& item : items) {
        out << static_cast<qint32>(item.kind) << qint32(item.id) << item.text;
        if (item.kind == MenuItem::Kind::Popup)
            writeItems(out, item.children);
    }
}

// Mirror of writeItems. `budget` is what remains of the item allowance for the whole menu, shared
// by all levels, so many small nested lists cannot exceed the total either.
bool readItems(QDataStream& in, std::vector<MenuItem>& items, int depth, std::uint32_t& budget)
{
    std::uint32_t count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || depth > MenuTemplate::kMaxDepth || count > budget)
        return false;
    // Taken off before the items are read: with 4096 left and a count of 10, the pop-ups among
    // those ten share 4086.
    budget -= count;
    for (std::uint32_t i = 0; i < count; ++i) {
        qint32 kind = 0, id = 0;
        MenuItem item;
        in >> kind >> id >> item.text;
        if (in.status() != QDataStream::Ok || kind < 0 || kind > 2)
            return false;
        item.kind = static_cast<MenuItem::Kind>(kind);
        item.id = id;
        // Even an empty pop-up has a list to read, one level down. The top list is level 1 and
        // level 8 is the last allowed, so at most seven pop-ups can nest.
        if (item.kind == MenuItem::Kind::Popup && !readItems(in, item.children, depth + 1, budget))
            return false;
        items.push_back(std::move(item));
    }
    return true;
}

} // namespace

QByteArray MenuTemplate::encode() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kMenuMagic;
    writeItems(out, items);
    return bytes;
}

std::optional<MenuTemplate> MenuTemplate::decode(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    std::uint32_t magic = 0;
    in >> magic;
    MenuTemplate menu;
    std::uint32_t budget = kMaxItems;
    // A failed read leaves the magic at 0, which does not match. The end check refuses trailing
    // bytes.
    if (magic != kMenuMagic || !readItems(in, menu.items, 1, budget) || !in.atEnd())
        return std::nullopt;
    return menu;
}

QByteArray AcceleratorTable::encode() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kAccelMagic << static_cast<std::uint32_t>(entries.size());
    for (const Entry& e : entries)
        out << e.keys << qint32(e.id);
    return bytes;
}

std::optional<AcceleratorTable> AcceleratorTable::decode(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    std::uint32_t magic = 0, count = 0;
    in >> magic >> count;
    // Checked before the loop, so a damaged count cannot make it run on.
    if (in.status() != QDataStream::Ok || magic != kAccelMagic || count > kMaxEntries)
        return std::nullopt;
    AcceleratorTable table;
    for (std::uint32_t i = 0; i < count; ++i) {
        Entry e;
        qint32 id = 0;
        in >> e.keys >> id;
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        e.id = id;
        table.entries.push_back(std::move(e));
    }
    if (!in.atEnd())
        return std::nullopt;
    return table;
}
