// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resources/ResourceChain.h"

#include <algorithm>

// Null is ignored, and so is a module already present, which keeps its earlier place and thus its
// precedence.
void ResourceChain::append(const ResourceModule* module)
{
    if (module && std::find(m_modules.begin(), m_modules.end(), module) == m_modules.end())
        m_modules.push_back(module);
}

void ResourceChain::remove(const ResourceModule* module)
{
    m_modules.erase(std::remove(m_modules.begin(), m_modules.end(), module), m_modules.end());
}

// Asks the modules in the order they were appended, so an earlier one hides the same type and id
// in later ones.
const ResourceModule* ResourceChain::moduleWith(const char* type, std::uint32_t id) const
{
    const auto it = std::find_if(m_modules.begin(), m_modules.end(),
                                 [&](const ResourceModule* m) { return m->contains(type, id); });
    return it == m_modules.end() ? nullptr : *it;
}

std::optional<QByteArray> ResourceChain::data(const char* type, std::uint32_t id) const
{
    const ResourceModule* module = moduleWith(type, id);
    return module ? module->data(type, id) : std::nullopt;
}

// The first module holding the id decides, even if its text is empty; later modules are not asked.
QString ResourceChain::string(std::uint32_t id) const
{
    const ResourceModule* module = moduleWith(restype::kString, id);
    return module ? module->string(id) : QString();
}
