// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/SmilBody.h"

#include "message/smil/internal/OwnedList.h"

#include <algorithm>

namespace {

template <typename List>
auto FindIn(List& list, const CElement* element)
{
    return std::find_if(list.begin(), list.end(), [element](const auto& e) { return e.get() == element; });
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
    m_elements.insert(position, std::move(element));
    return 1;
}

std::unique_ptr<CElement> CSmilBody::Remove(const CElement* element)
{
    const auto position = FindIn(m_elements, element);
    if (!element || position == m_elements.end())
        return nullptr;
    std::unique_ptr<CElement> removed = std::move(*position);
    m_elements.erase(position);
    return removed;
}

bool CSmilBody::Contains(const CElement* element) const
{
    return element && FindIn(m_elements, element) != m_elements.end();
}

CElement* CSmilBody::GetNextElement(const CElement* after) const
{
    return smil::internal::NextIn(m_elements, after);
}

CElement* CSmilBody::GetPrevElement(const CElement* before) const
{
    return smil::internal::PrevIn(m_elements, before);
}
