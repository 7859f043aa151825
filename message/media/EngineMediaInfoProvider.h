// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/MediaInfoProvider.h"

class CModuleHelper;

// Serves the presentation repair's media information from a media-engine client, so that an
// opened message is measured by the same engines that play it. Borrows the client.
class EngineMediaInfoProvider : public MediaInfoProvider {
public:
    explicit EngineMediaInfoProvider(CModuleHelper& client)
        : m_client(client)
    {
    }

    // Nothing when the client holds no engine or the engine cannot open or measure the file.
    std::optional<MediaFacts> ReadMediaInfo(const QString& path) override;

private:
    CModuleHelper& m_client;
};
