// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The preview pane's arithmetic: its geometry, the texts of its info line and what it may do
// with an opened file.

#include "message/smil/SmilTypes.h"
#include "platform/engines/MediaEngine.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

namespace preview {

// The bottom of the pane holds the slider, the buttons and the info text.
inline constexpr int kControlRowHeight = 100;
// The display area is never smaller than this, in either direction.
inline constexpr int kMinimumMediaSide = 50;

// m:ss below one hour, h:mm:ss from one hour on; milliseconds are truncated.
QString timeText(std::uint32_t ms);
// The position and duration line, each time text padded with spaces to 10 characters on the
// side away from the " / ".
QString positionLine(std::uint32_t positionMs, std::uint32_t durationMs);

// The language module's size formats (61215 to 61218); each "%s" takes the number.
struct SizeFormats {
    QString gigabytes;
    QString megabytes;
    QString kilobytes;
    QString bytes;
};
// Whole bytes below 1024; KB below 1,024,000 bytes; MB (of 1,024,000 bytes) below 2^30; GB
// from there, each with one decimal.
QString sizeText(std::uint64_t bytes, const SizeFormats& formats);

// Where the video goes in a pane of `client` size: the display area is the client less the
// control row. A picture that fits keeps its size at the top, centred; a larger one is scaled
// to the area's height, or to its width when that is too wide (then at the top left). Empty,
// at the area's top left, without a picture size.
QRect videoRect(QSize client, QSize media);

// How the pane treats a file of `format` with `info`: audio, img, video or ref (other).
ElementKind kindOf(std::int32_t format, const engines::MediaInfo& info);
// Whether the slider may seek: the engine says so and the container is not one of those whose
// players cannot seek (3GP, MP4, AMR and the engine maker's own).
bool canSeek(std::int32_t format, const engines::MediaInfo& info);

} // namespace preview
