// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/EngineFactory.h"
#include "platform/engines/MediaEngine.h"
#include "tests/platform/engines/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace engines;
namespace fx = mediafixtures;

namespace {

// Tests what the media engines report about files they open. Each test writes its files into a
// temporary directory, opens them through the engine interfaces and compares the reported format,
// duration and size with a reference. For sound and video the reference is ffprobe's reading of
// the same file; for pictures and MIDI it is the values the test built the file from. The MIDI
// files are put together byte by byte by small helpers further down, so their exact lengths can be
// worked out by hand.
std::shared_ptr<IMediaEngine> newerEngine(const Guid& clsid)
{
    std::shared_ptr<IUnknown> object;
    createInstance(clsid, object);
    return interfaceCast<IMediaEngine>(object);
}

// The MIDI class is reached through the older interface, whose Open reports the format in one byte
// where IMediaEngine uses 32 bits.
std::shared_ptr<IMediaEngineV1> midiEngine()
{
    std::shared_ptr<IUnknown> object;
    createInstance(CLSID_MidiEngine, object);
    return interfaceCast<IMediaEngineV1>(object);
}

// One file to generate and the format code expected for it. `size` is read only when `video` is
// true, so sound rows leave it null.
struct FixtureCase {
    const char* file;
    EngineFormatCode format;
    bool video;
    const char* size;
    QStringList codecArgs;
};

QStringList args(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* a : list)
        result << QString::fromLatin1(a);
    return result;
}

} // namespace

class MediaInfoTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each gets an empty directory that
    // is removed afterwards.
    QTemporaryDir m_dir;
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(MediaInfoTest, SoundAndVideoAgreeWithFfprobe)
{
    // Some arguments are forced by the codecs: AMR narrowband takes 8000 Hz mono, and baseline
    // H.263 accepts just a few picture sizes, 176x144 among them.
    const FixtureCase cases[] = {
        {"tone.wav", EngineFormatCode::Wav, false, nullptr, {}},
        {"tone.mp3", EngineFormatCode::Mp3, false, nullptr, args({"-c:a", "libmp3lame"})},
        {"tone.amr", EngineFormatCode::Amr, false, nullptr, args({"-c:a", "libopencore_amrnb", "-ar", "8000", "-b:a", "12.2k"})},
        {"clip.3gp", EngineFormatCode::ThreeGp, true, "176x144",
         args({"-c:v", "h263", "-r", "10", "-c:a", "libopencore_amrnb", "-ar", "8000", "-ac", "1", "-b:a", "12.2k"})},
        {"clip.mp4", EngineFormatCode::Mp4, true, "320x240", args({"-c:v", "mpeg4", "-c:a", "aac"})},
        {"clip.mov", EngineFormatCode::QuickTime, true, "160x120", args({"-c:v", "mpeg4", "-c:a", "aac"})},
        {"clip.avi", EngineFormatCode::Avi, true, "160x120", args({"-c:v", "mpeg4", "-c:a", "pcm_s16le"})},
        {"clip.mpg", EngineFormatCode::Mpeg, true, "160x120", args({"-c:v", "mpeg1video", "-c:a", "mp2"})},
    };
    // One engine serves all rows, so this also checks that it can open another file after Close.
    const auto engine = newerEngine(CLSID_SoundVideoEngine);
    ASSERT_TRUE(engine);
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = path(c.file);
        const bool made = c.video ? fx::makeClip(file, 2, QString::fromLatin1(c.size), c.codecArgs)
                                  : fx::makeTone(file, 2, 8000, c.codecArgs);
        ASSERT_TRUE(made) << "ffmpeg could not make the fixture";
        const QJsonObject judge = fx::probe(file);

        // Starts at -1 so that a 0 found later must have been written by Open.
        std::int32_t format = -1;
        std::int32_t status = -1;
        ASSERT_EQ(engine->Open(file, format, status), S_OK);
        EXPECT_EQ(format, static_cast<std::int32_t>(c.format));
        EXPECT_EQ(status, 0);
        MediaInfo info;
        ASSERT_EQ(engine->GetMediaInfo(info), S_OK);
        // Encoders and containers round the length to whole frames, so an exact match cannot be
        // expected. At 25 frames a second one frame is 40 ms, which fits within the 60 ms allowed.
        EXPECT_NEAR(info.durationMs, fx::durationMs(judge), 60.0);
        EXPECT_EQ(info.hasAudio != 0, !fx::stream(judge, QStringLiteral("audio")).isEmpty());
        EXPECT_EQ(info.hasVideo != 0, c.video);
        const QJsonObject video = fx::stream(judge, QStringLiteral("video"));
        // For a sound file `video` is empty and toInt() gives 0, so the engine must report a width
        // and height of 0 as well.
        EXPECT_EQ(info.width, video.value(QStringLiteral("width")).toInt());
        EXPECT_EQ(info.height, video.value(QStringLiteral("height")).toInt());
        EXPECT_NE(info.canSeek, 0u);
        EXPECT_NE(info.seekEnabled, 0u);
        EXPECT_EQ(engine->Close(), S_OK);
        EXPECT_EQ(engine->GetMediaInfo(info), E_FAIL) << "a closed engine still reported information";
    }
}

TEST_F(MediaInfoTest, UnreadableFilesFailToOpen)
{
    QFile text(path("notes.wav"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // Plain text under a .wav name: the extension alone must not be enough to open a file.
    text.write("this is not a sound");
    text.close();
    const auto engine = newerEngine(CLSID_SoundVideoEngine);
    std::int32_t format = -1;
    std::int32_t status = -1;
    EXPECT_TRUE(failed(engine->Open(text.fileName(), format, status)));
    EXPECT_NE(status, 0);
    EXPECT_TRUE(failed(engine->Open(path("missing.mp4"), format, status)));
    MediaInfo info;
    // After two failed opens there is no current file, so asking for information must fail as it
    // does after Close.
    EXPECT_EQ(engine->GetMediaInfo(info), E_FAIL);
}

TEST_F(MediaInfoTest, PicturesHaveASizeAndNoDuration)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path("red.png")));
    const auto engine = newerEngine(CLSID_PictureEngine);
    std::int32_t format = -1;
    std::int32_t status = -1;
    ASSERT_EQ(engine->Open(path("red.png"), format, status), S_OK);
    MediaInfo info;
    ASSERT_EQ(engine->GetMediaInfo(info), S_OK);
    EXPECT_EQ(format, 0);
    EXPECT_EQ(info.durationMs, 0u);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 48);
    // Keeps the object itself this time, because the test needs two interfaces of one instance:
    // IMediaEngine to open the picture and IVideoOutput to read the frame it produced.
    std::shared_ptr<IUnknown> object;
    createInstance(CLSID_PictureEngine, object);
    ASSERT_EQ(interfaceCast<IMediaEngine>(object)->Open(path("red.png"), format, status), S_OK);
    EXPECT_EQ(interfaceCast<IVideoOutput>(object)->currentFrame().pixelColor(3, 3), QColor(Qt::red));

    // The sound and video engine, which reads any file libavformat reads, also sees a still.
    ASSERT_TRUE(fx::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("testsrc=size=64x48:rate=5:duration=1"), path("moving.gif")}));
    const auto soundVideo = newerEngine(CLSID_SoundVideoEngine);
    // The GIF holds one second of animation at 5 frames a second, yet it must be reported like the
    // still PNG, with format 0 and no duration.
    for (const char* name : {"red.png", "moving.gif"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(soundVideo->Open(path(name), format, status), S_OK);
        ASSERT_EQ(soundVideo->GetMediaInfo(info), S_OK);
        EXPECT_EQ(format, 0);
        EXPECT_EQ(info.durationMs, 0u) << "a picture must not read as a clip";
        EXPECT_EQ(info.width, 64);
    }
}

namespace {

// Writes the low `width` bytes of `value`, highest first, as MIDI files store numbers: be(480, 2)
// gives 01 E0. `width` must not exceed 4, the size of `value`.
QByteArray be(std::uint32_t value, int width)
{
    QByteArray bytes;
    for (int i = width - 1; i >= 0; --i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

// `id` must have four characters. The length field counts the body alone, without the eight bytes
// of id and length.
QByteArray chunk(const char* id, const QByteArray& body) { return QByteArray(id, 4) + be(body.size(), 4) + body; }

QByteArray header(int format, int tracks, int division)
{
    return chunk("MThd", be(format, 2) + be(tracks, 2) + be(division, 2));
}

// A set-tempo event without its delta time, which the caller puts in front. The value is
// microseconds per quarter note: 500000 becomes 07 A1 20.
QByteArray tempo(std::uint32_t microseconds) { return QByteArray("\xFF\x51\x03", 3) + be(microseconds, 3); }

// Begins with its own delta time of 0. The explicit length is needed because the bytes contain
// zeros, at which a plain C string would end.
const QByteArray kEndOfTrack("\x00\xFF\x2F\x00", 4);

// Delta time 960 (two quarter notes at 480 ticks per quarter) as a variable-length quantity.
const QByteArray kDelta960("\x87\x40", 2);

// Wraps a MIDI file in a RIFF container. RIFF sizes are stored lowest byte first, the reverse of
// be(), hence the separate loops. The outer size covers "RMID", the "data" header and the file, 12
// bytes more than the file: 34 bytes of MIDI give 34 inside and 46 outside.
QByteArray rmid(const QByteArray& smf)
{
    QByteArray data = QByteArray("data", 4);
    const auto size = static_cast<std::uint32_t>(smf.size());
    for (int i = 0; i < 4; ++i)
        data.append(static_cast<char>((size >> (8 * i)) & 0xFF));
    data += smf;
    QByteArray riff = QByteArray("RMID", 4) + data;
    QByteArray out = QByteArray("RIFF", 4);
    const auto riffSize = static_cast<std::uint32_t>(riff.size());
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((riffSize >> (8 * i)) & 0xFF));
    return out + riff;
}

struct MidiCase {
    const char* name;
    QByteArray bytes;
    std::uint32_t durationMs; // 0: must not open
};

} // namespace

TEST_F(MediaInfoTest, MidiDurationsFollowTheTempoMap)
{
    // Note on, then running status for the note off, 960 ticks later.
    const QByteArray notes = QByteArray("\x00\x90\x3C\x40", 4) + kDelta960 + QByteArray("\x3C\x00", 2);
    // With no tempo event the MIDI default of 500000 microseconds a quarter applies: 960 / 480 = 2
    // quarters, so 1000 ms.
    const QByteArray plain = header(0, 1, 480) + chunk("MTrk", notes + kEndOfTrack);
    // Tempo halves after one quarter note: 500 ms, then 480 ticks at 1 s a quarter.
    const QByteArray slower = header(0, 1, 480)
        + chunk("MTrk", QByteArray("\x00", 1) + tempo(500000) + QByteArray("\x83\x60", 2) + tempo(1000000)
                            + QByteArray("\x83\x60\x90\x3C\x00", 5) + kEndOfTrack);
    // Format 1: the tempo track and a longer note track.
    const QByteArray multi = header(1, 2, 480) + chunk("MTrk", QByteArray("\x00", 1) + tempo(250000) + kEndOfTrack)
        + chunk("MTrk", notes + kEndOfTrack);
    // Format 2: sequences played one after the other.
    const QByteArray sequences = header(2, 2, 480) + chunk("MTrk", notes + kEndOfTrack) + chunk("MTrk", notes + kEndOfTrack);
    // SMPTE: 25 frames a second, 40 ticks a frame, 1000 ticks = 1 s.
    const QByteArray smpte = header(0, 1, 0xE728)
        + chunk("MTrk", QByteArray("\x87\x68\x90\x3C\x00", 5) + kEndOfTrack);
    // The track header still promises 12 bytes, but 9 are left.
    const QByteArray truncated = plain.left(plain.size() - 3);
    // The track claims 0x7FFFFFFF bytes while 8 follow, so the length has to be checked against
    // the file before it is used.
    const QByteArray hugeChunk = header(0, 1, 480) + QByteArray("MTrk\x7F\xFF\xFF\xFF", 8) + notes;

    // In "format1.midi" the tempo in the first track must govern the notes in the second: 2
    // quarters at 250 ms make 500. In "format2.mid" the two sequences add up, 1000 + 1000.
    const MidiCase cases[] = {
        {"plain.mid", plain, 1000},
        {"tempo-change.mid", slower, 1500},
        {"format1.midi", multi, 500},
        {"format2.mid", sequences, 2000},
        {"smpte.mid", smpte, 1000},
        {"wrapped.rmi", rmid(plain), 1000},
        {"truncated.mid", truncated, 0},
        {"huge-chunk.mid", hugeChunk, 0},
        {"not-midi.mid", QByteArray("MThd"), 0},
    };
    const auto engine = midiEngine();
    ASSERT_TRUE(engine);
    for (const MidiCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(path(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        std::uint8_t format = 0xFF;
        std::int32_t status = -1;
        const HRESULT opened = engine->Open(file.fileName(), format, status);
        if (c.durationMs == 0) {
            EXPECT_TRUE(failed(opened)) << "a malformed MIDI file opened";
            // Nothing was opened, so there is no Close; the next row then opens straight after a
            // failure.
            continue;
        }
        ASSERT_EQ(opened, S_OK);
        LegacyMediaInfo info;
        ASSERT_EQ(engine->GetMediaInfo(info), S_OK);
        // Exact, unlike the comparison with ffprobe, because every tempo here divides into whole
        // milliseconds.
        EXPECT_EQ(info.durationMs, c.durationMs);
        EXPECT_NE(info.hasAudio, 0);
        engine->Close();
    }
}
