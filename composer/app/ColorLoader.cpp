// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/ColorLoader.h"

#include "platform/resources/ResourceModule.h"

#include <QtEndian>

// Decodes a colour table from a resource into memory, from which GetColor then answers by index.
// The old table is dropped before the first check, so every failing return leaves it empty and
// each lookup then gives kNoColor.
bool CColorLoader::Load(const ResourceModule* module, std::uint32_t id, const char* typeName)
{
    m_colors.clear();
    if (!module)
        return false;
    const auto bytes = module->data(typeName, id);
    if (!bytes || bytes->size() < 4)
        return false;
    // For example, a count of 2 needs at least 12 bytes: 4 for itself and 4 for each colour.
    const std::uint32_t count = qFromLittleEndian<std::uint32_t>(bytes->constData());
    // The count must be backed by the bytes that follow it, or the table is damaged.
    if (count == 0 || count > std::uint32_t((bytes->size() - 4) / 4))
        return false;
    m_colors.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        m_colors.push_back(qFromLittleEndian<std::uint32_t>(bytes->constData() + 4 + 4 * i));
    return true;
}

std::uint32_t CColorLoader::GetColor(int index) const
{
    if (index < 0 || std::size_t(index) >= m_colors.size())
        return kNoColor;
    return m_colors[std::size_t(index)];
}
