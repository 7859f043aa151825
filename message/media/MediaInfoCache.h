// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/MediaInfoProvider.h"

#include <QHash>

// Asks the borrowed provider about each file once and answers again from what it said, so that
// a sound or clip that several elements name is opened by its engine only once. Files do not
// change while it lives: keep one for one pass over a presentation.
class MediaInfoCache : public MediaInfoProvider {
public:
    explicit MediaInfoCache(MediaInfoProvider& provider)
        : m_provider(provider)
    {
    }

    std::optional<MediaFacts> ReadMediaInfo(const QString& path) override;

private:
    MediaInfoProvider& m_provider;
    QHash<QString, std::optional<MediaFacts>> m_facts;
};
