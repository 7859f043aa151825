// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/engines/MediaEngine.h"

#include <QString>

#include <optional>

namespace engines::internal {

// What the engines learn of a file when they open it.
struct ProbedMedia {
    EngineFormatCode format = EngineFormatCode::None;
    MediaInfo info;
};

// Sound and video files through libavformat: durations in ms, tracks, picture size, seekability
// and the format code (3GP told from MP4 and QuickTime by the file's brand). Reads local files
// only. Null when the file cannot be read as media.
std::optional<ProbedMedia> probeAudioVideo(const QString& path);

// Still pictures through QImageReader. Null when the file is no picture Qt reads.
std::optional<ProbedMedia> probePicture(const QString& path);

// Standard MIDI files (.mid, .midi, and RIFF RMID .rmi). Null when the file is no MIDI file.
std::optional<ProbedMedia> probeMidi(const QString& path);

// The format code of a libavformat demuxer name; `brand` is the major brand of ISO media files.
EngineFormatCode formatFromDemuxer(const char* demuxerName, const QString& brand, bool hasVideo);

} // namespace engines::internal
