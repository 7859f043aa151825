// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// The element ids one presentation body uses, so that a new id is checked in constant time.
// Counted, since a file may give two elements the same id and removing one leaves the other.
// Null ids are no ids and are not kept.
//
// A long presentation holds hundreds of thousands of ids, far more than the processor's caches:
// each slot of this open-addressing table keeps its id's hash beside the id, so that a probe
// reads one slot rather than the text of every id it passes. The hash is seeded per process, so
// that a file cannot be made of ids that all collide.
class ElementIdSet {
public:
    ElementIdSet();

    void Add(const QString& id);
    void Remove(const QString& id);
    // Room for `more` ids beyond those kept, so that adding a whole file does not rehash often.
    void Reserve(qsizetype more);
    bool Contains(const QString& id) const;
    // True when some id is used more than once.
    bool HasRepeats() const { return m_repeated > 0; }

private:
    struct Slot {
        QString id;
        // The low bits of the id's hash; they also give the slot the id belongs in.
        std::uint32_t hash = 0;
        // 0 for a free slot.
        std::uint32_t uses = 0;
    };

    std::uint32_t HashOf(const QString& id) const;
    // The slot that holds `id`, or the free slot where it would go; the table is never full.
    std::size_t Find(const QString& id, std::uint32_t hash) const;
    std::size_t Next(std::size_t slot) const { return (slot + 1) & (m_slots.size() - 1); }
    void Resize(std::size_t slotCount);

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    // Ids used more than once.
    std::size_t m_repeated = 0;
    std::size_t m_seed;
};
