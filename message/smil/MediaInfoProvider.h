// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

// What a media engine reports about one media file.
struct MediaFacts {
    std::uint32_t durationMs = 0; // 0 for a still picture or when unknown
    bool hasVideo = false;
    bool hasAudio = false;
    QSize pictureSize;            // pixels; empty without a picture
};

// A source of media information, such as a client of a media engine. The presentation repair
// borrows one per kind of media; it never owns it. UI thread.
class MediaInfoProvider {
public:
    virtual ~MediaInfoProvider() = default;

    // Opens the file at `path`, reads its information and closes it again; nothing when the
    // file cannot be opened or read.
    virtual std::optional<MediaFacts> ReadMediaInfo(const QString& path) = 0;

protected:
    MediaInfoProvider() = default;
    MediaInfoProvider(const MediaInfoProvider&) = default;
    MediaInfoProvider& operator=(const MediaInfoProvider&) = default;
};
