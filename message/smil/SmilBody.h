// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/Element.h"
#include "message/smil/internal/ElementIdSet.h"

#include <memory>
#include <vector>

// The body of a presentation: the ordered top-level elements (pages), which it owns.
class CSmilBody {
public:
    CSmilBody() = default;
    // Its elements point at its id set: a body stays where it was made.
    CSmilBody(const CSmilBody&) = delete;
    CSmilBody& operator=(const CSmilBody&) = delete;

    // Puts `element` first when `after` is null, right behind `after` when that is a top-level
    // element, and answers 1. An unknown `after` inserts nothing and answers 0, and a null
    // element answers 0; in both cases `element` stays with the caller.
    int InsertAfter(std::unique_ptr<CElement>&& element, const CElement* after);
    // Unlinks a top-level element and hands it back; null when it is not one.
    std::unique_ptr<CElement> Remove(const CElement* element);

    bool Contains(const CElement* element) const;
    CElement* GetNextElement(const CElement* after) const;
    CElement* GetPrevElement(const CElement* before) const;
    // The number of pages and the page at `index` (null outside 0 to GetCount() - 1); walks over
    // long bodies use them, since GetNextElement searches for its argument.
    int GetCount() const { return static_cast<int>(m_elements.size()); }
    CElement* GetAt(int index) const;

    // True when an element anywhere in the body's trees has this id; constant time on average.
    bool UsesId(const QString& id) const { return m_ids.Contains(id); }
    // True when two elements anywhere in the body's trees have the same id.
    bool HasRepeatedIds() const { return m_ids.HasRepeats(); }
    // Prepares for `count` more elements with ids, as a reader that knows them ahead does.
    void ReserveIds(int count) { m_ids.Reserve(count); }

private:
    // Declared first so that it outlives the elements that point at it.
    ElementIdSet m_ids;
    std::vector<std::unique_ptr<CElement>> m_elements;
};
