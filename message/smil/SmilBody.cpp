// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/SmilBody.h"

#include "message/smil/internal/OwnedList.h"

#include <algorithm>
#include <iterator>

namespace {

// From the back: appending behind the last page is the common case (readers, editors). An element
// is in the list at most once, so the direction does not change the answer.
template <typename List>
auto FindIn(List& list, const CElement* element)
{
    // base() of a reverse iterator points one element further on, hence the prev: with pages a, b,
    // c and b found, base() is at c.
    const auto found = std::find_if(list.rbegin(), list.rend(), [element](const auto& e) { return e.get() == element; });
    return found == list.rend() ? list.end() : std::prev(found.base());
}

} // namespace

int CSmilBody::InsertAfter(std::unique_ptr<CElement>&& element, const CElement* after)
{
    if (!element)
        return 0;
    auto position = m_elements.begin();
    if (after) {
        position = FindIn(m_elements, after);
        if (position == m_elements.end())
            return 0;
        ++position;
    }
    // Every refusal returns before this line, so a refused element is still owned by the caller
    // and has not joined the id set. MoveElement relies on that to put an element back.
    element->JoinIdSet(&m_ids);
    m_elements.insert(position, std::move(element));
    return 1;
}

std::unique_ptr<CElement> CSmilBody::Remove(const CElement* element)
{
    const auto position = FindIn(m_elements, element);
    if (!element || position == m_elements.end())
        return nullptr;
    // Moved out first, since erase destroys what the slot still holds.
    std::unique_ptr<CElement> removed = std::move(*position);
    m_elements.erase(position);
    // The element may outlive this body, so it must not go on pointing at the body's id set.
    removed->JoinIdSet(nullptr);
    return removed;
}

bool CSmilBody::Contains(const CElement* element) const
{
    return element && FindIn(m_elements, element) != m_elements.end();
}

CElement* CSmilBody::GetAt(int index) const
{
    // An index of -1 is a normal call: loops ask for the page before the first one this way and
    // get null.
    return index >= 0 && index < GetCount() ? m_elements[static_cast<std::size_t>(index)].get() : nullptr;
}

CElement* CSmilBody::GetNextElement(const CElement* after) const
{
    return smil::internal::NextIn(m_elements, after);
}

CElement* CSmilBody::GetPrevElement(const CElement* before) const
{
    return smil::internal::PrevIn(m_elements, before);
}
