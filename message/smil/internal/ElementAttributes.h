// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The string attributes an element has set, by slot (0 and up). Most elements set two or three
// of the ten and a long presentation holds hundreds of thousands of elements, so three are kept
// inline and any more beside them; null texts are never kept.
class ElementAttributes {
public:
    // Null when not set.
    const QString& Get(int slot) const
    {
        static const QString kNotSet;
        if (slot < 0)
            return kNotSet;
        for (std::size_t i = 0; i < kInline; ++i) {
            if (m_slots[i] == slot)
                return m_texts[i];
        }
        if (const Entry* entry = FindMore(slot))
            return entry->text;
        return kNotSet;
    }

    void Set(int slot, const QString& text)
    {
        if (slot < 0)
            return;
        const auto inlineAt = std::find(m_slots.begin(), m_slots.end(), slot);
        if (inlineAt != m_slots.end()) {
            const auto i = static_cast<std::size_t>(inlineAt - m_slots.begin());
            m_texts[i] = text;
            if (text.isNull())
                m_slots[i] = kFree;
            return;
        }
        if (m_more) {
            const auto found = std::find_if(m_more->begin(), m_more->end(), [slot](const Entry& e) { return e.slot == slot; });
            if (found != m_more->end()) {
                if (text.isNull())
                    m_more->erase(found);
                else
                    found->text = text;
                return;
            }
        }
        if (text.isNull())
            return;
        const auto free = std::find(m_slots.begin(), m_slots.end(), kFree);
        if (free != m_slots.end()) {
            const auto i = static_cast<std::size_t>(free - m_slots.begin());
            m_slots[i] = static_cast<std::int8_t>(slot);
            m_texts[i] = text;
            return;
        }
        if (!m_more)
            m_more = std::make_unique<std::vector<Entry>>();
        m_more->push_back(Entry{slot, text});
    }

private:
    static constexpr std::size_t kInline = 3;
    static constexpr std::int8_t kFree = -1;

    struct Entry {
        int slot;
        QString text;
    };

    const Entry* FindMore(int slot) const
    {
        if (!m_more)
            return nullptr;
        const auto found = std::find_if(m_more->begin(), m_more->end(), [slot](const Entry& e) { return e.slot == slot; });
        return found == m_more->end() ? nullptr : &*found;
    }

    std::array<QString, kInline> m_texts;
    std::array<std::int8_t, kInline> m_slots{kFree, kFree, kFree};
    std::unique_ptr<std::vector<Entry>> m_more;
};
