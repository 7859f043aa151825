// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/mms/MultipartContainer.h"

// Keeps a message's parts in order and walks them by index; null parts are refused, so a null from
// GetNext means an index out of range.
int CMultipartContainer::Add(std::unique_ptr<CMultipartFile> part)
{
    if (!part)
        return 0;
    m_parts.push_back(std::move(part));
    return GetCount();
}

CMultipartFile* CMultipartContainer::GetNext(int& index) const
{
    if (index < 0 || index >= GetCount()) {
        index = -1;
        return nullptr;
    }
    return m_parts[static_cast<std::size_t>(index++)].get();
}
