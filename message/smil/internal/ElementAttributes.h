// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVarLengthArray>

#include <algorithm>

// The string attributes an element has set, by slot. Most elements set two or three of the ten
// and a long presentation holds hundreds of thousands of elements, so the set ones are kept
// inline, in the order they were set; null texts are never kept.
class ElementAttributes {
public:
    // Null when not set.
    const QString& Get(int slot) const
    {
        static const QString kNotSet;
        const Entry* entry = Find(slot);
        return entry ? entry->text : kNotSet;
    }

    void Set(int slot, const QString& text)
    {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                        [slot](const Entry& e) { return e.slot == slot; });
        if (found == m_entries.end()) {
            if (!text.isNull())
                m_entries.append(Entry{slot, text});
        } else if (text.isNull()) {
            m_entries.erase(found);
        } else {
            found->text = text;
        }
    }

private:
    struct Entry {
        int slot;
        QString text;
    };

    const Entry* Find(int slot) const
    {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                        [slot](const Entry& e) { return e.slot == slot; });
        return found == m_entries.end() ? nullptr : &*found;
    }

    QVarLengthArray<Entry, 3> m_entries;
};
