// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/internal/MidiFile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engines::internal {

namespace {

// The default tempo of a Standard MIDI File: 120 quarter notes a minute.
constexpr std::uint32_t kDefaultTempoUs = 500000;
// Delta times and lengths are variable-length quantities of at most four bytes.
constexpr int kMaxVlqBytes = 4;

// A cursor over bytes it does not own, so the buffer must outlive it. A read past the end gives
// null, and m_pos never passes m_size, so remaining() cannot wrap below zero. Copying a reader
// copies only the cursor.
class ByteReader {
public:
    ByteReader(const char* data, std::size_t size) : m_data(data), m_size(size) {}

    bool atEnd() const { return m_pos >= m_size; }
    std::size_t remaining() const { return m_size - m_pos; }

    std::optional<std::uint8_t> byte()
    {
        if (atEnd())
            return std::nullopt;
        return static_cast<std::uint8_t>(m_data[m_pos++]);
    }
    // Checks the width first, so a failed read consumes nothing. Widths up to 4 fit the result:
    // the two bytes 01 E0 give 480.
    std::optional<std::uint32_t> bigEndian(int width)
    {
        if (remaining() < static_cast<std::size_t>(width))
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < width; ++i)
            value = value << 8 | static_cast<std::uint8_t>(m_data[m_pos++]);
        return value;
    }
    // Seven bits a byte, highest first; a set top bit means another byte follows. 81 48 gives 1 <<
    // 7 | 0x48 = 200. A fourth byte that still has its top bit set makes the quantity invalid.
    std::optional<std::uint32_t> vlq()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < kMaxVlqBytes; ++i) {
            const auto b = byte();
            if (!b)
                return std::nullopt;
            value = value << 7 | (*b & 0x7Fu);
            if (!(*b & 0x80u))
                return value;
        }
        return std::nullopt;
    }
    // The count is compared with what is left rather than added to the position, so a huge length
    // cannot overflow. On false the position has not moved.
    bool skip(std::size_t count)
    {
        if (remaining() < count)
            return false;
        m_pos += count;
        return true;
    }
    const char* here() const { return m_data + m_pos; }

private:
    const char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

struct TempoChange {
    std::uint64_t tick;
    std::uint32_t tempoUs;
};

struct Track {
    std::uint64_t endTick = 0;
    std::vector<TempoChange> tempos;
};

// Length in bytes of the data of a channel message with the given status.
int channelDataBytes(std::uint8_t status)
{
    // The low four bits are the channel. Program change (C0) and channel pressure (D0) carry one
    // data byte: C5 gives 1, 93 gives 2.
    const std::uint8_t kind = status & 0xF0u;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

// Walks the events of one track chunk, adding up the delta times and noting the tempo changes on
// the way. A truncated event makes the whole track null; running out of bytes between events
// counts as the end of the track.
std::optional<Track> readTrack(ByteReader reader)
{
    Track track;
    std::uint64_t tick = 0;
    std::uint8_t runningStatus = 0;
    while (!reader.atEnd()) {
        const auto delta = reader.vlq();
        if (!delta)
            return std::nullopt;
        // A delta holds up to 28 bits, and the sum of many needs the 64-bit counter.
        tick += *delta;
        auto status = reader.byte();
        if (!status)
            return std::nullopt;
        // Meta events must be told apart before the channel messages, since FF has its top bit set
        // too.
        if (*status == 0xFF) {
            const auto type = reader.byte();
            const auto length = reader.vlq();
            if (!type || !length || reader.remaining() < *length)
                return std::nullopt;
            // Set tempo holds microseconds a quarter note in three bytes: 07 A1 20 is 500000. The
            // length test and the check above guarantee that the read succeeds. A second reader
            // takes the bytes, so that the skip below still starts at the event's data.
            if (*type == 0x51 && *length == 3) {
                ByteReader tempo(reader.here(), 3);
                track.tempos.push_back({tick, *tempo.bigEndian(3)});
            }
            reader.skip(*length);
            if (*type == 0x2F) // end of track
                break;
            continue;
        }
        // System exclusive data comes with its own length and has no bearing on the time.
        if (*status == 0xF0 || *status == 0xF7) {
            const auto length = reader.vlq();
            if (!length || !reader.skip(*length))
                return std::nullopt;
            continue;
        }
        int dataBytes = 0;
        if (*status & 0x80u) {
            runningStatus = *status;
            dataBytes = channelDataBytes(*status);
        } else {
            // Running status: the byte read is already the first data byte.
            if (!runningStatus)
                return std::nullopt;
            // One data byte is already read: a running 90 leaves one to skip, a running C0 none.
            dataBytes = channelDataBytes(runningStatus) - 1;
        }
        if (!reader.skip(static_cast<std::size_t>(dataBytes)))
            return std::nullopt;
    }
    track.endTick = tick;
    return track;
}

// Seconds of `endTick` ticks under a tempo map sorted by tick.
double ticksToSeconds(std::uint64_t endTick, std::vector<TempoChange> tempos, std::uint16_t division)
{
    // The top bit chooses the meaning of the division: ticks a second, whatever the tempo, or
    // ticks a quarter note. E7 28 is 25 frames of 40 ticks, so 3000 ticks last 3 seconds.
    if (division & 0x8000u) {
        // SMPTE time: frames per second in the high byte (as a negative number), ticks per frame.
        const int fps = -static_cast<std::int8_t>(division >> 8);
        const int ticksPerFrame = division & 0xFF;
        // 29 stands for the drop-frame rate of 29.97.
        const double framesPerSecond = fps == 29 ? 29.97 : fps;
        if (fps <= 0 || ticksPerFrame == 0)
            return 0.0;
        return static_cast<double>(endTick) / (framesPerSecond * ticksPerFrame);
    }
    if (division == 0)
        return 0.0;
    // The changes arrive track by track, so a merged map is out of order. A stable sort keeps
    // changes at the same tick in their order, and the last of them takes effect, as the others
    // span no ticks.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    double seconds = 0.0;
    std::uint64_t tick = 0;
    std::uint32_t tempo = kDefaultTempoUs;
    for (const TempoChange& change : tempos) {
        // A change at or after the end has nothing left to act on.
        if (change.tick >= endTick)
            break;
        // Closes the stretch played at the old tempo. With division 480, 960 ticks at 500000 add 1
        // second; 960 more at 250000, added after the loop, bring the total to 1.5.
        seconds += static_cast<double>(change.tick - tick) * tempo / 1e6 / division;
        tick = change.tick;
        tempo = change.tempoUs;
    }
    seconds += static_cast<double>(endTick - tick) * tempo / 1e6 / division;
    return seconds;
}

// The SMF inside a RIFF RMID file is the "data" chunk.
std::optional<QByteArray> unwrapRmid(const QByteArray& bytes)
{
    // Other bytes pass through unchanged, and the MThd test of midiDurationMs() decides about
    // them.
    if (!bytes.startsWith("RIFF") || bytes.size() < 12 || bytes.mid(8, 4) != "RMID")
        return bytes;
    qsizetype pos = 12;
    while (pos + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(pos, 4);
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData() + pos + 4);
        // RIFF lengths are little-endian. The last byte is cast before its shift, which could
        // otherwise run into the sign bit of an int.
        const std::uint32_t length = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
        pos += 8;
        if (length > static_cast<std::uint64_t>(bytes.size() - pos))
            return std::nullopt;
        if (id == "data")
            return bytes.mid(pos, length);
        pos += length + (length & 1u); // chunks are padded to even sizes
    }
    return std::nullopt;
}

} // namespace

// Unwraps the file, checks the header, reads the track chunks and turns their ticks into time. One
// unreadable track makes the result null.
std::optional<std::uint32_t> midiDurationMs(const QByteArray& file)
{
    const auto smf = unwrapRmid(file);
    if (!smf)
        return std::nullopt;
    // The readers point into smf, which has to live until the tracks are read.
    ByteReader reader(smf->constData(), static_cast<std::size_t>(smf->size()));
    const auto magic = reader.bigEndian(4);
    const auto headerLength = reader.bigEndian(4);
    if (!magic || *magic != 0x4D546864u /* MThd */ || !headerLength || *headerLength < 6)
        return std::nullopt;
    const auto format = reader.bigEndian(2);
    const auto trackCount = reader.bigEndian(2);
    const auto division = reader.bigEndian(2);
    // A failed two-byte read consumes nothing, so a division that was read proves that format and
    // trackCount were read too. A header longer than six bytes is accepted and its surplus
    // skipped.
    if (!division || !reader.skip(*headerLength - 6) || *format > 2)
        return std::nullopt;

    std::vector<Track> tracks;
    // The track count of the header is an upper limit: a file that ends early keeps the tracks it
    // has.
    while (tracks.size() < *trackCount && !reader.atEnd()) {
        const auto id = reader.bigEndian(4);
        const auto length = reader.bigEndian(4);
        if (!id || !length || reader.remaining() < *length)
            return std::nullopt;
        if (*id == 0x4D54726Bu) { // MTrk; other chunk types are skipped
            auto track = readTrack(ByteReader(reader.here(), *length));
            if (!track)
                return std::nullopt;
            tracks.push_back(std::move(*track));
        }
        // readTrack() moved its own copy of the cursor, so the whole chunk is skipped here even
        // when the track ended before it.
        reader.skip(*length);
    }
    if (tracks.empty())
        return std::nullopt;

    const auto div = static_cast<std::uint16_t>(*division);
    double seconds = 0.0;
    if (*format == 2) {
        // Independent sequences, played one after the other, each with its own tempo map.
        for (const Track& track : tracks)
            seconds += ticksToSeconds(track.endTick, track.tempos, div);
    } else {
        // One tempo map for all tracks (usually held by the first).
        std::vector<TempoChange> tempos;
        // These tracks sound together, so the longest one sets the length.
        std::uint64_t endTick = 0;
        for (const Track& track : tracks) {
            tempos.insert(tempos.end(), track.tempos.begin(), track.tempos.end());
            endTick = std::max(endTick, track.endTick);
        }
        seconds = ticksToSeconds(endTick, std::move(tempos), div);
    }
    // Capped before the cast, because converting a double beyond the range of the target is
    // undefined.
    const double ms = std::round(seconds * 1000.0);
    return ms >= 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(ms);
}

} // namespace engines::internal
