// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/media/MediaInfoCache.h"

// An empty answer is stored as well, so the provider isn't asked again about that path.
std::optional<MediaFacts> MediaInfoCache::ReadMediaInfo(const QString& path)
{
    auto found = m_facts.constFind(path);
    if (found == m_facts.cend())
        found = m_facts.insert(path, m_provider.ReadMediaInfo(path));
    return *found;
}
