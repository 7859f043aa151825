// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/PreviewRules.h"

#include "message/document/ErrorReporting.h"

#include <algorithm>

using engines::EngineFormatCode;

namespace preview {

namespace {

// Pure calculations behind the preview pane: they turn times and byte counts into text, place a
// picture in the display area and classify an opened file. Nothing is stored between calls, so
// they may be called in any order. The two functions that classify a file look at the format code
// first and consult the engine's media info only for formats the code alone does not settle.
constexpr int kTimeTextWidth = 10;
constexpr std::uint64_t kKilobyte = 1024;
// The MB step is 1000 KB, not 1024.
constexpr std::uint64_t kMegabyte = 1024000;
constexpr std::uint64_t kGigabyte = std::uint64_t(1) << 30;

QString oneDecimal(std::uint64_t bytes, std::uint64_t unit)
{
    return QString::number(static_cast<double>(bytes) / static_cast<double>(unit), 'f', 1);
}

} // namespace

QString timeText(std::uint32_t ms)
{
    const std::uint32_t seconds = ms / 1000;
    const std::uint32_t hours = seconds / 3600;
    // Minutes within the hour, used only by the long form: 3,725,000 ms are 3725 s, so 1 hour, 62
    // % 60 = 2 minutes and 5 seconds, giving 1:02:05.
    const std::uint32_t minutes = seconds / 60 % 60;
    const QString ss = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours == 0)
        return QString::number(seconds / 60) + u':' + ss;
    return QString::number(hours) + u':' + QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')) + u':' + ss;
}

QString positionLine(std::uint32_t positionMs, std::uint32_t durationMs)
{
    // The longest time a 32-bit count gives, 1193:02:47, is exactly 10 characters, so the
    // separator keeps its column.
    return timeText(positionMs).rightJustified(kTimeTextWidth) + QStringLiteral(" / ") +
           timeText(durationMs).leftJustified(kTimeTextWidth);
}

QString sizeText(std::uint64_t bytes, const SizeFormats& formats)
{
    if (bytes < kKilobyte)
        return formatWithName(formats.bytes, QString::number(bytes));
    if (bytes < kMegabyte)
        return formatWithName(formats.kilobytes, oneDecimal(bytes, kKilobyte));
    if (bytes < kGigabyte)
        return formatWithName(formats.megabytes, oneDecimal(bytes, kMegabyte));
    return formatWithName(formats.gigabytes, oneDecimal(bytes, kGigabyte));
}

QRect videoRect(QSize client, QSize media)
{
    const int areaWidth = client.width();
    // A pane shorter than the control row has a display area of height 0, not a negative one,
    // which would turn the scaling below negative.
    const int areaHeight = std::max(client.height() - kControlRowHeight, 0);
    const int w = media.width();
    const int h = media.height();
    if (w <= 0 || h <= 0)
        return QRect(0, 0, 0, 0);
    // Both comparisons are strict, so a picture that exactly matches one side goes through the
    // scaling below.
    if (areaHeight > h && areaWidth > w)
        return QRect((areaWidth - w) / 2, 0, w, h);
    const double ratio = static_cast<double>(w) / h;
    // Width the picture would have at the area's full height. For a 400 x 300 area, an 800 x 800
    // picture gives 300, so it is 300 x 300 at x = 50; an 800 x 400 one gives 600, too wide, so it
    // becomes 400 x 200.
    const double fillingWidth = areaHeight * ratio;
    if (fillingWidth <= areaWidth) {
        const int width = static_cast<int>(fillingWidth);
        return QRect((areaWidth - width) / 2, 0, width, areaHeight);
    }
    return QRect(0, 0, areaWidth, static_cast<int>(areaWidth / ratio));
}

ElementKind kindOf(std::int32_t format, const engines::MediaInfo& info)
{
    switch (static_cast<EngineFormatCode>(format)) {
    case EngineFormatCode::Wav:
    case EngineFormatCode::Mp3:
    case EngineFormatCode::Wma:
    case EngineFormatCode::Amr:
        return ElementKind::Audio;
    case EngineFormatCode::Avi:
    case EngineFormatCode::Mpeg:
    case EngineFormatCode::Kxm:
    case EngineFormatCode::QuickTime:
    case EngineFormatCode::Wmv:
    case EngineFormatCode::Asf:
    case EngineFormatCode::Mp4:
    case EngineFormatCode::ThreeGp:
    case EngineFormatCode::OtherVideo:
        return ElementKind::Video;
    case EngineFormatCode::None:
        // The duration is tested first, so a file without one is a picture whatever its streams.
        // With a duration, sound alone is audio and video alone still counts as a picture; both or
        // neither give Ref.
        if (info.durationMs == 0)
            return ElementKind::Img;
        if (info.hasAudio && !info.hasVideo)
            return ElementKind::Audio;
        if (info.hasVideo && !info.hasAudio)
            return ElementKind::Img;
        return ElementKind::Ref;
    case EngineFormatCode::NoFormat:
        break;
    }
    return ElementKind::Ref;
}

bool canSeek(std::int32_t format, const engines::MediaInfo& info)
{
    switch (static_cast<EngineFormatCode>(format)) {
    case EngineFormatCode::ThreeGp:
    case EngineFormatCode::Kxm:
    case EngineFormatCode::Mp4:
    case EngineFormatCode::Amr:
        // The engine's own flags are not consulted for these formats.
        return false;
    default:
        return info.canSeek != 0 && info.seekEnabled != 0;
    }
}

} // namespace preview
