// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/internal/ElementIdSet.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// Counts ids in a hash table with linear probing, whose slot count is a power of two so that a
// mask can wrap the index. Add grows the table before it probes, because Find ends only at a match
// or a free slot. Remove closes the gap it leaves by moving later ids up.
constexpr std::size_t kFirstSlotCount = 16;

// At most half the slots are taken, so that probes stay short.
std::size_t SlotsFor(std::size_t ids)
{
    // Three ids get the minimum of 16 slots; nine ask for 18 and get 32.
    return std::bit_ceil(std::max(kFirstSlotCount, ids * 2));
}

} // namespace

ElementIdSet::ElementIdSet()
    : m_seed(QHashSeed::globalSeed())
{
}

std::uint32_t ElementIdSet::HashOf(const QString& id) const
{
    return static_cast<std::uint32_t>(qHash(QStringView(id), m_seed));
}

std::size_t ElementIdSet::Find(const QString& id, std::uint32_t hash) const
{
    std::size_t slot = hash & (m_slots.size() - 1);
    while (m_slots[slot].uses != 0 && (m_slots[slot].hash != hash || m_slots[slot].id != id))
        slot = Next(slot);
    return slot;
}

void ElementIdSet::Add(const QString& id)
{
    if (id.isNull())
        return;
    // Also creates the first slots, since the table starts with none.
    if ((m_count + 1) * 2 > m_slots.size())
        Resize(SlotsFor(m_count + 1));
    const std::uint32_t hash = HashOf(id);
    Slot& slot = m_slots[Find(id, hash)];
    if (slot.uses == 0) {
        slot.id = id;
        slot.hash = hash;
        ++m_count;
    }
    // Only the step from one use to two makes an id repeated; a third changes nothing here.
    if (++slot.uses == 2)
        ++m_repeated;
}

void ElementIdSet::Remove(const QString& id)
{
    // With no ids there may be no slots at all, and Find would index an empty vector.
    if (id.isNull() || m_count == 0)
        return;
    std::size_t hole = Find(id, HashOf(id));
    Slot& found = m_slots[hole];
    if (found.uses == 0)
        return;
    if (--found.uses == 1)
        --m_repeated;
    if (found.uses > 0)
        return;
    m_slots[hole] = Slot{};
    --m_count;
    // Later ids of the same run move up into the hole when it lies between their own slot and
    // where they are, so that no probe stops early at it.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = Next(hole); m_slots[slot].uses != 0; slot = Next(slot)) {
        const std::size_t home = m_slots[slot].hash & mask;
        // With 16 slots, hole 15 and slot 1, an id at home in 14 moves (3 >= 2), while one at home
        // in 0 stays (1 < 2).
        if (((slot - home) & mask) >= ((slot - hole) & mask)) {
            m_slots[hole] = std::exchange(m_slots[slot], Slot{});
            hole = slot;
        }
    }
}

void ElementIdSet::Reserve(qsizetype more)
{
    const std::size_t wanted = m_count + static_cast<std::size_t>(std::max<qsizetype>(more, 0));
    if (wanted * 2 > m_slots.size())
        Resize(SlotsFor(wanted));
}

bool ElementIdSet::Contains(const QString& id) const
{
    return !id.isNull() && m_count > 0 && m_slots[Find(id, HashOf(id))].uses != 0;
}

void ElementIdSet::Resize(std::size_t slotCount)
{
    std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(slotCount));
    for (Slot& entry : old) {
        if (entry.uses == 0)
            continue;
        // The kept hash saves hashing again, and ids in the old table differ, so the first free
        // slot will do.
        std::size_t slot = entry.hash & (slotCount - 1);
        while (m_slots[slot].uses != 0)
            slot = Next(slot);
        m_slots[slot] = std::move(entry);
    }
}
