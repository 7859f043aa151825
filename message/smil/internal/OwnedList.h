// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace smil::internal {

// Neighbour lookups in an ordered list of owned objects: null for a stranger and past either end.
template <typename T>
T* NextIn(const std::vector<std::unique_ptr<T>>& list, const T* after)
{
    if (!after)
        return list.empty() ? nullptr : list.front().get();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == after)
            return i + 1 < list.size() ? list[i + 1].get() : nullptr;
    }
    return nullptr;
}

template <typename T>
T* PrevIn(const std::vector<std::unique_ptr<T>>& list, const T* before)
{
    if (!before)
        return list.empty() ? nullptr : list.back().get();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == before)
            return i > 0 ? list[i - 1].get() : nullptr;
    }
    return nullptr;
}

} // namespace smil::internal
