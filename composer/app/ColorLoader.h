// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

class ResourceModule;

// The composer's colour table: COLORREF values by index, from a "COLOR_TABLE" resource
// (a little-endian u32 count N, then N little-endian u32 colours; nothing else).
class CColorLoader {
public:
    static constexpr std::uint32_t kNoColor = 0xFF000000;

    virtual ~CColorLoader() = default;

    // Replaces the table with resource `id` of type `typeName`; false, leaving no table, when
    // the resource is missing, holds no colour or holds fewer colours than its count says.
    bool Load(const ResourceModule* module, std::uint32_t id, const char* typeName);
    // The colour, or kNoColor at or beyond the count (negative indexes included).
    std::uint32_t GetColor(int index) const;
    std::size_t count() const { return m_colors.size(); }

private:
    std::vector<std::uint32_t> m_colors;
};
