// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/resources/ResourceModule.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The order in which the program looks up its resources: the program's own module first, then
// the modules linked in behind it (language, graphics). The chain does not own the modules; each
// must outlive its place in the chain.
class ResourceChain {
public:
    void append(const ResourceModule* module);
    void remove(const ResourceModule* module);

    // The first module that holds the resource, or null.
    const ResourceModule* moduleWith(const char* type, std::uint32_t id) const;
    std::optional<QByteArray> data(const char* type, std::uint32_t id) const;
    // Empty when no module holds the string.
    QString string(std::uint32_t id) const;

private:
    std::vector<const ResourceModule*> m_modules;
};
