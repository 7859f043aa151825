// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/internal/MediaProbe.h"

#include "platform/engines/internal/FfmpegHandles.h"
#include "platform/engines/internal/MidiFile.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <string_view>

namespace engines::internal {

namespace {

// MIDI files are small; anything larger is not read into memory.
constexpr qint64 kMaxMidiFileBytes = 16 * 1024 * 1024;

// Compares whole list entries, so "amr" does not match "amrnb". For "mov,mp4" and "mp4", the first
// pass compares "mov" and moves to position 4; the second finds no comma, takes the end of the
// text and matches. `names` must not be null.
bool demuxerIs(const char* names, const char* wanted)
{
    // Demuxer names may be comma-separated lists ("mov,mp4,m4a,3gp,3g2,mj2").
    const std::string_view list(names);
    const std::string_view key(wanted);
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        if (list.substr(start, end - start) == key)
            return true;
        // After the last entry this passes the end of the list, which ends the loop.
        start = end + 1;
    }
    return false;
}

// Unknown, zero and negative times become 0, which callers read as "no duration". A value of
// 180000 in units of 1/90000 s gives 2000 ms; results beyond 32 bits are held at the maximum
// instead of wrapping.
std::uint32_t toMs(std::int64_t value, AVRational timeBase)
{
    if (value == AV_NOPTS_VALUE || value <= 0)
        return 0;
    const std::int64_t ms = av_rescale_q(value, timeBase, AVRational{1, 1000});
    return static_cast<std::uint32_t>(std::min<std::int64_t>(ms, 0xFFFFFFFF));
}

// Prefers the duration of the whole file. When that gives 0, the longest stream counts: streams of
// 4000 and 4200 ms give 4200. The result stays 0 if no stream knows its length either.
std::uint32_t durationOf(const AVFormatContext& input)
{
    if (const std::uint32_t ms = toMs(input.duration, AV_TIME_BASE_Q))
        return ms;
    std::uint32_t longest = 0;
    for (unsigned i = 0; i < input.nb_streams; ++i)
        longest = std::max(longest, toMs(input.streams[i]->duration, input.streams[i]->time_base));
    return longest;
}

// Pictures read by libavformat (JPEG, PNG, BMP, GIF and the like) are stills to the composer,
// even when animated: they report no duration, so users treat them as pictures.
bool isPictureDemuxer(const char* name)
{
    const std::string_view demuxer(name ? name : "");
    return demuxer == "image2" || demuxer == "gif" || demuxer == "apng"
        || (demuxer.size() > 5 && demuxer.substr(demuxer.size() - 5) == "_pipe");
}

// Brands are four characters padded with spaces, so QuickTime's "qt  " has to be trimmed before it
// can equal "qt".
QString brandOf(const AVFormatContext& input)
{
    const AVDictionaryEntry* entry = av_dict_get(input.metadata, "major_brand", nullptr, 0);
    return entry ? QString::fromLatin1(entry->value).trimmed() : QString();
}

} // namespace

EngineFormatCode formatFromDemuxer(const char* name, const QString& brand, bool hasVideo)
{
    if (!name)
        return EngineFormatCode::None;
    if (demuxerIs(name, "avi"))
        return EngineFormatCode::Avi;
    if (demuxerIs(name, "wav"))
        return EngineFormatCode::Wav;
    if (demuxerIs(name, "mpeg") || demuxerIs(name, "mpegts") || demuxerIs(name, "mpegvideo"))
        return EngineFormatCode::Mpeg;
    if (demuxerIs(name, "mp3"))
        return EngineFormatCode::Mp3;
    if (demuxerIs(name, "amr") || demuxerIs(name, "amrnb"))
        return EngineFormatCode::Amr;
    if (demuxerIs(name, "asf"))
        return hasVideo ? EngineFormatCode::Wmv : EngineFormatCode::Wma;
    if (demuxerIs(name, "mov")) {
        // One demuxer reads this whole family, so the brand has to tell its members apart: "3gp5"
        // gives ThreeGp and "isom" gives Mp4.
        if (brand.startsWith(QLatin1String("3gp")) || brand.startsWith(QLatin1String("3g2")))
            return EngineFormatCode::ThreeGp;
        if (brand == QLatin1String("qt"))
            return EngineFormatCode::QuickTime;
        // Files without an ftyp box are classic QuickTime movies.
        return brand.isEmpty() ? EngineFormatCode::QuickTime : EngineFormatCode::Mp4;
    }
    return EngineFormatCode::None;
}

// Counts the audio and video streams and describes the file by the first video stream, or by the
// first audio stream if it has no video. Cover art is not counted as video, so a song with an
// embedded picture remains a sound.
std::optional<ProbedMedia> probeAudioVideo(const QString& path)
{
    const InputPtr input = openLocalInput(path);
    if (!input)
        return std::nullopt;

    ProbedMedia probed;
    MediaInfo& info = probed.info;
    int audioStreams = 0;
    int videoStreams = 0;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        const AVCodecParameters* codec = stream->codecpar;
        if (codec->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++audioStreams;
            // Fills the name only while it is empty, whereas the first video stream overwrites it;
            // video therefore wins in either stream order.
            if (info.codecName.isEmpty())
                info.codecName = QString::fromLatin1(avcodec_get_name(codec->codec_id));
        } else if (codec->codec_type == AVMEDIA_TYPE_VIDEO
                   && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            if (videoStreams++ == 0) {
                // The fields hold 16 bits; clamping keeps an oversized picture from wrapping to a
                // small size.
                info.width = static_cast<std::uint16_t>(std::clamp(codec->width, 0, 0xFFFF));
                info.height = static_cast<std::uint16_t>(std::clamp(codec->height, 0, 0xFFFF));
                info.frameRate = av_q2d(stream->avg_frame_rate);
                info.codecName = QString::fromLatin1(avcodec_get_name(codec->codec_id));
            }
        }
    }
    // A file with, say, nothing but subtitles opens but has nothing to play, so it counts as
    // unreadable.
    if (audioStreams == 0 && videoStreams == 0)
        return std::nullopt;

    info.durationMs = isPictureDemuxer(input->iformat->name) ? 0 : durationOf(*input);
    info.hasVideo = videoStreams > 0 ? 1 : 0;
    info.hasAudio = audioStreams > 0 ? 1 : 0;
    info.formatName = QString::fromLatin1(input->iformat->name);
    info.bitRate = static_cast<std::uint32_t>(std::clamp<std::int64_t>(input->bit_rate, 0, 0xFFFFFFFF));
    // This tells whether the input's bytes can be repositioned; the next field depends on a known
    // duration, so it must be set after durationMs.
    info.canSeek = input->pb && (input->pb->seekable & AVIO_SEEKABLE_NORMAL) ? 1 : 0;
    info.seekEnabled = info.durationMs > 0 ? 1 : 0;
    info.streamCount = static_cast<std::uint32_t>(audioStreams + videoStreams);
    probed.format = formatFromDemuxer(input->iformat->name, brandOf(*input), videoStreams > 0);
    return probed;
}

std::optional<ProbedMedia> probePicture(const QString& path)
{
    QImageReader reader(path);
    // The content decides and not the extension, so a PNG named .jpg is still recognised.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return std::nullopt;
    // Asks for the size without decoding the picture here; a format that cannot tell its size is
    // refused.
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    ProbedMedia probed;
    probed.info.width = static_cast<std::uint16_t>(std::min(size.width(), 0xFFFF));
    probed.info.height = static_cast<std::uint16_t>(std::min(size.height(), 0xFFFF));
    probed.info.formatName = QString::fromLatin1(reader.format());
    return probed;
}

std::optional<ProbedMedia> probeMidi(const QString& path)
{
    QFile file(path);
    // The size is checked before readAll, so an oversized file is never loaded; exactly 16 MiB is
    // still accepted.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxMidiFileBytes)
        return std::nullopt;
    const auto duration = midiDurationMs(file.readAll());
    if (!duration)
        return std::nullopt;
    ProbedMedia probed; // format code 0: the users tell a sound by its track
    probed.info.durationMs = *duration;
    probed.info.hasAudio = 1;
    probed.info.formatName = QStringLiteral("midi");
    probed.info.canSeek = 1;
    // A readable file of length 0 is still a valid result, but seeking is then off.
    probed.info.seekEnabled = *duration > 0 ? 1 : 0;
    probed.info.streamCount = 1;
    return probed;
}

} // namespace engines::internal
