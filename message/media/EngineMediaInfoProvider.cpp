// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/media/EngineMediaInfoProvider.h"

#include "message/media/ModuleHelper.h"

// Opens the file on the borrowed client, measures it, closes it again and copies the figures into
// MediaFacts.
std::optional<MediaFacts> EngineMediaInfoProvider::ReadMediaInfo(const QString& path)
{
    std::int32_t format = 0;
    std::int32_t status = 0;
    if (engines::failed(m_client.Open(path, format, status)))
        return std::nullopt;
    MediaInfo info;
    const HRESULT measured = m_client.GetMediaInfo(info);
    // Comes before the result is checked, so that a failed measurement also closes the file.
    m_client.Close();
    if (engines::failed(measured))
        return std::nullopt;
    MediaFacts facts;
    facts.durationMs = info.durationMs;
    facts.hasVideo = info.hasVideo != 0;
    facts.hasAudio = info.hasAudio != 0;
    // Unless both sides are positive, pictureSize keeps its default.
    if (info.width > 0 && info.height > 0)
        facts.pictureSize = QSize(info.width, info.height);
    return facts;
}
