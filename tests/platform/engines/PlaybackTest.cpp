// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/EngineFactory.h"
#include "platform/engines/MediaEngine.h"
#include "tests/platform/engines/MediaFixtures.h"
#include "tests/platform/engines/NotificationRecorder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace engines;
namespace fx = mediafixtures;
using enginetest::NotificationRecorder;

namespace {

// Generous: GStreamer starts slowly on a loaded machine and under AddressSanitizer.
constexpr int kWaitMs = 20000;

// Checks the condition before the deadline, so something already true returns at once. Each round
// first runs this thread's pending Qt events, because whatever is posted to an object here arrives
// only while the event loop runs, and then sleeps 5 ms so that the poll does not spin. False means
// the time ran out, so callers wrap the call in EXPECT_TRUE or ASSERT_TRUE.
bool waitFor(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(kWaitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Drops the result code of GetState. The -1 set beforehand is what a caller sees if the call
// leaves its argument alone.
std::int32_t stateOf(IMediaEngine& engine)
{
    std::int32_t state = -1;
    engine.GetState(state);
    return state;
}

} // namespace

// The media files are made once for the suite and only read by the tests, while each test creates
// an engine of its own, so no playing state passes from one test to the next.
class PlaybackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that the folder is removed when the suite ends and not during static
        // destruction. The file paths below are built from it and are valid only until then.
        s_dir = new QTemporaryDir;
        s_wav = s_dir->filePath(QStringLiteral("tone.wav"));
        s_3gp = s_dir->filePath(QStringLiteral("clip.3gp"));
        fx::makeTone(s_wav, 1, 8000);
        // The size and the sound options belong to the codecs: 176x144 is one of the few picture
        // sizes H.263 knows, and narrowband AMR is mono at 8000 Hz, with 12.2 kbit/s as its
        // highest rate.
        fx::makeClip(s_3gp, 1, QStringLiteral("176x144"),
                     {QStringLiteral("-c:v"), QStringLiteral("h263"), QStringLiteral("-r"), QStringLiteral("10"),
                      QStringLiteral("-c:a"), QStringLiteral("libopencore_amrnb"), QStringLiteral("-ar"),
                      QStringLiteral("8000"), QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-b:a"),
                      QStringLiteral("12.2k")});
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the media files, and note.mid if the MIDI test
        // wrote it.
        delete s_dir;
        s_dir = nullptr;
    }

    // The local IUnknown pointer ends with this function, so the returned interface pointer is
    // what keeps the engine alive for the test.
    static std::shared_ptr<IMediaEngine> soundVideoEngine()
    {
        std::shared_ptr<IUnknown> object;
        createInstance(CLSID_SoundVideoEngine, object);
        return interfaceCast<IMediaEngine>(object);
    }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QString s_wav;
    static inline QString s_3gp;
};

// Takes a sound file and a clip through the same full cycle: open, play, run to the end unaided,
// close.
TEST_F(PlaybackTest, SoundAndVideoPlayToTheEndWithoutASoundDevice)
{
    for (const QString& file : {s_wav, s_3gp}) {
        SCOPED_TRACE(file.toStdString());
        // Stops here if the media file was never generated, so that the failure does not look like
        // one of the engine.
        ASSERT_TRUE(QFile::exists(file));
        const auto engine = soundVideoEngine();
        NotificationRecorder owner;
        // Registered before Open and Play, so that no notification is sent before there is
        // somebody to record it.
        ASSERT_EQ(engine->SetOwnerWindow(&owner), S_OK);
        std::int32_t format = 0;
        std::int32_t status = 0;
        ASSERT_EQ(engine->Open(file, format, status), S_OK);
        // Runs for the tone as well as for the clip, so setting a rectangle has to succeed for a
        // file without a picture too.
        EXPECT_EQ(engine->SetVideoRect(QRect(0, 0, 176, 144)), S_OK);
        EXPECT_EQ(stateOf(*engine), static_cast<std::int32_t>(PlayerState::Stopped));
        ASSERT_EQ(engine->Play(1, status), S_OK);
        // Polled straight after Play, because the file ends by itself and a later look could find
        // the state back at Stopped.
        EXPECT_TRUE(waitFor([&] { return stateOf(*engine) == static_cast<std::int32_t>(PlayerState::Playing); }));
        EXPECT_TRUE(waitFor([&] { return owner.has(UM_PLAYER_STATE); }));
        // Fatal, because the state check below means something only once the end was reported.
        ASSERT_TRUE(waitFor([&] { return owner.has(UM_PLAYER_STOPPED); })) << "playback never ended";
        EXPECT_EQ(stateOf(*engine), static_cast<std::int32_t>(PlayerState::Stopped));
        EXPECT_EQ(engine->Close(), S_OK);
        // The recorder is declared after the engine and so is destroyed before it. Unregistering
        // it here keeps the engine from holding an owner that is gone.
        engine->SetOwnerWindow(nullptr);
    }
}

// Sets no owner window: the frames have to arrive through the listener alone.
TEST_F(PlaybackTest, VideoFramesReachTheOwner)
{
    // The object is kept here, not taken from soundVideoEngine(), because the test needs two
    // interfaces of one and the same engine.
    std::shared_ptr<IUnknown> object;
    createInstance(CLSID_SoundVideoEngine, object);
    const auto engine = interfaceCast<IMediaEngine>(object);
    const auto video = interfaceCast<IVideoOutput>(object);
    ASSERT_TRUE(video);
    int frames = 0;
    // Captures a local by reference, so the listener has to be cleared before the test returns, as
    // the last line does.
    video->setFrameListener([&] { ++frames; });
    std::int32_t format = 0;
    std::int32_t status = 0;
    ASSERT_EQ(engine->Open(s_3gp, format, status), S_OK);
    ASSERT_EQ(engine->Play(1, status), S_OK);
    ASSERT_TRUE(waitFor([&] { return frames > 0; })) << "no video frame arrived";
    // The frame must have the size the clip was made with in SetUpTestSuite, not one scaled to
    // some window.
    EXPECT_EQ(video->currentFrame().size(), QSize(176, 144));
    engine->Close();
    EXPECT_TRUE(video->currentFrame().isNull()) << "a closed engine still shows a frame";
    video->setFrameListener({});
}

// Goes through Playing, Paused and Stopped, waiting for each, because the state may change some
// time after the call has returned.
TEST_F(PlaybackTest, PauseAndStopChangeTheState)
{
    const auto engine = soundVideoEngine();
    NotificationRecorder owner;
    engine->SetOwnerWindow(&owner);
    std::int32_t format = 0;
    std::int32_t status = 0;
    ASSERT_EQ(engine->Open(s_3gp, format, status), S_OK);
    ASSERT_EQ(engine->Play(1, status), S_OK);
    // Pausing before the engine really plays could skip the Playing state, and with it one of the
    // three state changes counted below.
    ASSERT_TRUE(waitFor([&] { return stateOf(*engine) == static_cast<std::int32_t>(PlayerState::Playing); }));
    ASSERT_EQ(engine->Pause(), S_OK);
    EXPECT_TRUE(waitFor([&] { return stateOf(*engine) == static_cast<std::int32_t>(PlayerState::Paused); }));
    // Seeking has to work while paused, without a Play in between.
    EXPECT_EQ(engine->Seek(0), S_OK);
    EXPECT_EQ(engine->Stop(), S_OK);
    EXPECT_TRUE(waitFor([&] { return stateOf(*engine) == static_cast<std::int32_t>(PlayerState::Stopped); }));
    const auto stateChanges = [&] { return std::count(owner.messages.begin(), owner.messages.end(), UM_PLAYER_STATE); };
    // Waits again although the state is already Stopped, because the message for it may still be
    // in the queue. The test is for at least three, so additional state messages do no harm.
    EXPECT_TRUE(waitFor([&] { return stateChanges() >= 3; })) << "playing, paused and stopped each post a state change";
    engine->Close();
}

// Lets the recorder die in the middle of playback and then plays on to the end.
TEST_F(PlaybackTest, NotificationsStopWithTheOwner)
{
    const auto engine = soundVideoEngine();
    std::int32_t format = 0;
    std::int32_t status = 0;
    ASSERT_EQ(engine->Open(s_wav, format, status), S_OK);
    {
        // The inner block ends the recorder's life while the engine lives on, and
        // SetOwnerWindow(nullptr) is deliberately not called.
        NotificationRecorder owner;
        engine->SetOwnerWindow(&owner);
        engine->Play(1, status);
    } // the owner goes away while the engine plays and keeps posting
    // Waiting for the end also keeps the event loop running, so a message still meant for the
    // destroyed recorder would come up here.
    EXPECT_TRUE(waitFor([&] { return stateOf(*engine) == static_cast<std::int32_t>(PlayerState::Stopped); }));
    EXPECT_EQ(engine->Close(), S_OK);
}

TEST_F(PlaybackTest, MidiPlaysAsAClockThroughTheOlderInterface)
{
    // One quarter note at 120 a minute, 480 ticks a quarter: 500 ms.
    const QByteArray smf = QByteArray("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14)
        + QByteArray("MTrk\0\0\0\x0C\x00\x90\x3C\x40\x83\x60\x3C\x00", 16) + QByteArray("\x00\xFF\x2F\x00", 4);
    const QString path = s_dir->filePath(QStringLiteral("note.mid"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(smf);
    // Closed before the engine opens the path, so that the buffered bytes are in the file by then.
    file.close();

    std::shared_ptr<IUnknown> object;
    createInstance(CLSID_MidiEngine, object);
    const auto engine = interfaceCast<IMediaEngineV1>(object);
    NotificationRecorder owner;
    engine->SetOwnerWindow(&owner);
    // This interface reports the format in one byte, where IMediaEngine uses 32 bits.
    std::uint8_t format = 0xFF;
    std::int32_t status = -1;
    ASSERT_EQ(engine->Open(path, format, status), S_OK);
    ASSERT_EQ(engine->Play(1, status), S_OK);
    std::int32_t state = 0;
    // Read without waiting, unlike in the tests above: this engine has to be Playing as soon as
    // Play returns.
    engine->GetState(state);
    EXPECT_EQ(state, static_cast<std::int32_t>(PlayerState::Playing));
    ASSERT_TRUE(waitFor([&] { return owner.has(UM_PLAYER_STOPPED); }));
    engine->GetState(state);
    EXPECT_EQ(state, static_cast<std::int32_t>(PlayerState::Stopped));
    // Fatal, because back() on an empty list would be undefined behaviour.
    ASSERT_FALSE(owner.positions.empty());
    // The last position reported has to be the full length itself, not the last step before it.
    EXPECT_EQ(owner.positions.back(), 500u);
    // Positions may repeat but must not run backwards.
    EXPECT_TRUE(std::is_sorted(owner.positions.begin(), owner.positions.end()));
    engine->Close();
}

// Without an open file every call here has to fail, GetState included. An opened file that has not
// been played is different: it reports Stopped, as the first test checks.
TEST_F(PlaybackTest, NothingOpenNothingPlays)
{
    const auto engine = soundVideoEngine();
    std::int32_t status = 0;
    EXPECT_EQ(engine->Play(1, status), E_FAIL);
    EXPECT_EQ(engine->Pause(), E_FAIL);
    EXPECT_EQ(engine->Stop(), E_FAIL);
    EXPECT_EQ(engine->Seek(10), E_FAIL);
    std::int32_t state = -1;
    EXPECT_EQ(engine->GetState(state), E_FAIL);
}
