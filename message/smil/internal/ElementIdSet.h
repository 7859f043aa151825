// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <algorithm>

// The element ids one presentation body uses, so that a new id is checked in constant time.
// Counted, since a file may give two elements the same id and removing one leaves the other.
// Null ids are no ids and are not kept.
class ElementIdSet {
public:
    void Add(const QString& id)
    {
        if (!id.isNull())
            ++m_uses[id];
    }

    void Remove(const QString& id)
    {
        const auto found = m_uses.find(id);
        if (found != m_uses.end() && --found.value() == 0)
            m_uses.erase(found);
    }

    // Room for `more` ids beyond those kept, so that adding a whole file does not rehash often.
    void Reserve(qsizetype more) { m_uses.reserve(m_uses.size() + more); }

    bool Contains(const QString& id) const { return !id.isNull() && m_uses.contains(id); }

    // True when some id is used more than once.
    bool HasRepeats() const { return std::any_of(m_uses.cbegin(), m_uses.cend(), [](int uses) { return uses > 1; }); }

private:
    QHash<QString, int> m_uses;
};
