// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/BmpButton.h"
#include "composer/controls/BmpSlider.h"
#include "composer/controls/PreviewControl.h"
#include "message/media/ModuleHelper.h"
#include "platform/engines/EngineFactory.h"
#include "platform/resources/ResourceChain.h"
#include "tests/platform/engines/ConversionFixture.h"
#include "tests/platform/engines/FakeClock.h"
#include "tests/platform/engines/MediaFixtures.h"
#include "tests/platform/suite/SuiteFixture.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace engines;
using enginetest::FakeClock;
namespace fx = mediafixtures;

namespace {

// An engine that opens the files it is told of and writes down what it is asked.
class FakeEngine final : public IMediaEngine, public IExtensionList {
public:
    FakeEngine(QString patterns, EngineFormatCode format, MediaInfo info)
        : m_patterns(std::move(patterns)), m_format(format), m_info(info) {}

    // The result is a void pointer, so each cast has to pick the base the caller will cast back
    // to; the two bases lie at different addresses. IUnknown is answered through IMediaEngine.
    void* queryInterface(const Guid& iid) override
    {
        if (iid == IUnknown::kIid || iid == IMediaEngine::kIid)
            return static_cast<IMediaEngine*>(this);
        if (iid == IExtensionList::kIid)
            return static_cast<IExtensionList*>(this);
        return nullptr;
    }
    HRESULT Open(const QString& path, std::int32_t& format, std::int32_t& status) override
    {
        // Noted before the outcome is known, so a refused file counts as offered too.
        opened.append(path);
        format = static_cast<std::int32_t>(m_format);
        status = 0;
        m_open = opens;
        return opens ? S_OK : E_FAIL;
    }
    HRESULT Close() override { return note(QStringLiteral("close")); }
    // The short answers use the comma operator: the out parameter is set first, and the value
    // after the comma is returned.
    HRESULT QueryStreams(std::int32_t, std::int32_t& value) override { return value = 1, S_OK; }
    // Fails until an Open() has succeeded, and leaves info untouched then.
    HRESULT GetMediaInfo(MediaInfo& info) override { return m_open ? (info = m_info, S_OK) : E_FAIL; }
    HRESULT SetOwnerWindow(QObject* window) override { return owner = window, S_OK; }
    HRESULT SetVideoRect(const QRect& rect) override { return videoRect = rect, S_OK; }
    HRESULT Play(std::int32_t, std::int32_t& status) override { return status = 0, note(QStringLiteral("play")); }
    HRESULT Pause() override { return note(QStringLiteral("pause")); }
    HRESULT Stop() override { return note(QStringLiteral("stop")); }
    HRESULT Repaint() override { return note(QStringLiteral("repaint")); }
    HRESULT GetState(std::int32_t& state) override { return state = reportedState, S_OK; }
    HRESULT Seek(std::int32_t positionMs) override
    {
        // The time is stored with the position so that the drag test can check the spacing of
        // seeks. Without a clock it is 0.
        seeks.push_back({positionMs, clock ? clock->nowMs() : 0});
        return note(QStringLiteral("seek %1").arg(positionMs));
    }
    HRESULT GetSupportedTypes(std::vector<std::int32_t>& codes) override { return codes.clear(), S_OK; }
    HRESULT GetExtensions(int index, QString& patterns) override
    {
        // Only index 1 carries the filter. Any other index, or an empty filter, gives E_FAIL and
        // an empty string.
        patterns = index == 1 ? m_patterns : QString();
        return patterns.isEmpty() ? E_FAIL : S_OK;
    }

    QStringList opened;
    // Holds the playback calls in order. Opening, the owner window and the video rectangle are
    // kept in their own fields and do not appear here.
    QStringList calls;
    struct SeekCall {
        std::int32_t position;
        std::int64_t at;
    };
    std::vector<SeekCall> seeks;
    QObject* owner = nullptr;
    QRect videoRect;
    // What GetState() answers. Tests change it before they post a state notification.
    std::int32_t reportedState = 3;
    // Set to false to make the engine refuse files from then on.
    bool opens = true;
    // Borrowed: the pane owns the clock, and the test points the engine at it.
    const FakeClock* clock = nullptr;

private:
    // Returns S_OK so that a method can log and answer in one statement.
    HRESULT note(const QString& call)
    {
        calls.append(call);
        return S_OK;
    }
    QString m_patterns;
    EngineFormatCode m_format;
    MediaInfo m_info;
    bool m_open = false;
};

MediaInfo clipInfo(std::uint32_t durationMs, bool seekable)
{
    MediaInfo info;
    info.durationMs = durationMs;
    info.hasVideo = 1;
    info.hasAudio = 1;
    info.width = 176;
    info.height = 144;
    // Both seek fields get the same value, so a clip is either fully seekable or not at all.
    info.canSeek = seekable;
    info.seekEnabled = seekable;
    return info;
}

class PreviewControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_resources.append(&suitetest::shippedModule(QStringLiteral("Lang/ENG.rsc")));
        m_resources.append(&suitetest::shippedModule(QStringLiteral("Resource/Standard.rsc")));
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // a directory for its files.
        ASSERT_TRUE(m_files.isValid());
    }

    // A client of a fake engine that handles `patterns`.
    CModuleHelper& client(const QString& patterns, EngineFormatCode format, MediaInfo info)
    {
        auto engine = std::make_shared<FakeEngine>(patterns, format, info);
        // Kept in the order of the client() calls, so m_engines[0] belongs to the first client
        // made.
        m_engines.push_back(engine);
        // Each helper has its own heap block, so the reference returned stays valid when the
        // vector grows with the next client.
        auto& helper = *m_clients.emplace_back(std::make_unique<CModuleHelper>());
        // The aliasing constructor shares ownership of the engine while pointing at its
        // IMediaEngine base, the same base queryInterface() gives for IUnknown.
        helper.Attach(std::shared_ptr<IUnknown>(engine, static_cast<IMediaEngine*>(engine.get())));
        return helper;
    }
    // The content is filler and no real media: the fake engine accepts or refuses without reading
    // it. The name and the byte count are what matter. The file is flushed and closed when f goes
    // out of scope.
    QString file(const QString& name, qint64 bytes)
    {
        const QString path = m_files.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(bytes, 'x'));
        return path;
    }
    std::unique_ptr<CPreviewControl> pane(std::unique_ptr<PlayerClock> clock = nullptr)
    {
        auto control = std::make_unique<CPreviewControl>(m_resources, nullptr, std::move(clock));
        // As the file dialog does: its face colour for both.
        control->SetColors(0xF0F0F0, 0xF0F0F0);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one. The 300 x 400 size is the base of the rectangles
        // expected below.
        EXPECT_TRUE(control->Create(&m_host, QRect(0, 0, 300, 400), QStringLiteral("Preview")));
        return control;
    }

    ResourceChain m_resources;
    QTemporaryDir m_files;
    QWidget m_host;
    std::vector<std::shared_ptr<FakeEngine>> m_engines;
    std::vector<std::unique_ptr<CModuleHelper>> m_clients;
};

TEST_F(PreviewControlTest, TheFirstClientWhoseFilterNamesTheExtensionOpensTheFile)
{
    CModuleHelper& sounds = client(QStringLiteral("*.wav;*.mp3;"), EngineFormatCode::Wav, clipInfo(1000, true));
    CModuleHelper& clips = client(QStringLiteral("*.avi;*.mp4;"), EngineFormatCode::Avi, clipInfo(1000, true));
    auto control = pane();
    control->AddModule(&sounds);
    control->AddModule(&clips);
    // A null module must be skipped when files are offered later.
    control->AddModule(nullptr);

    // The upper-case extension has to match the lower-case filter "*.avi;".
    EXPECT_TRUE(control->LoadFile(file(QStringLiteral("clip.AVI"), 10)));
    EXPECT_TRUE(m_engines[0]->opened.isEmpty()) << "a sound engine was offered a clip";
    EXPECT_EQ(m_engines[1]->opened.size(), 1);
    EXPECT_EQ(m_engines[1]->owner, control.get());
    // Centred in the 300 pixel wide pane at the clip's own size: (300 - 176) / 2 = 62.
    EXPECT_EQ(m_engines[1]->videoRect, QRect(62, 0, 176, 144));
    EXPECT_EQ(control->GetMediaKind(), ElementKind::Video);
    EXPECT_EQ(control->GetDuration(), 1000u);
    EXPECT_TRUE(control->messageText().isEmpty());

    // ".mp" is only part of "*.mp3;" and "*.mp4;": no engine is asked.
    EXPECT_FALSE(control->LoadFile(file(QStringLiteral("odd.mp"), 10)));
    // Still the single open from the first clip.
    EXPECT_EQ(m_engines[0]->opened.size() + m_engines[1]->opened.size(), 1);
    EXPECT_EQ(control->messageText(), QStringLiteral("This file cannot be previewed."));

    // The first client now refuses, so the next load shows that the pane moves on to the second
    // one.
    m_engines[0]->opens = false;
    EXPECT_TRUE(control->LoadFile(file(QStringLiteral("README"), 10)));
    EXPECT_EQ(m_engines[0]->opened.size(), 1) << "a path without an extension goes to every client in turn";
    EXPECT_EQ(m_engines[1]->opened.size(), 2);
    EXPECT_TRUE(m_engines[1]->calls.contains(QStringLiteral("close"))) << "the previous file stays open";
}

TEST_F(PreviewControlTest, SizeTextFollowsTheFileAndIsNotLeftOverFromTheLastOne)
{
    CModuleHelper& clips = client(QStringLiteral("*.avi;"), EngineFormatCode::Avi, clipInfo(90000, true));
    auto control = pane();
    control->AddModule(&clips);
    ASSERT_TRUE(control->LoadFile(file(QStringLiteral("a.avi"), 1536)));
    // Title, times and size, one per line: 90000 ms is 1:30 and 1536 / 1024 = 1.5 KB.
    EXPECT_EQ(control->infoText(), QStringLiteral("a.avi\n      0:00 / 1:30      \n1.5 KB"));

    m_engines[0]->opens = false;
    // This file is never created, so there is no size to read either.
    EXPECT_FALSE(control->LoadFile(m_files.filePath(QStringLiteral("gone.avi"))));
    EXPECT_TRUE(control->sizeText().isEmpty()) << "a file that cannot be read shows the size of the one before";
    EXPECT_EQ(control->messageText(), QStringLiteral("This file cannot be previewed."));
}

TEST_F(PreviewControlTest, CommandsAndNotificationsMoveThePosition)
{
    CModuleHelper& clips = client(QStringLiteral("*.avi;"), EngineFormatCode::Avi, clipInfo(90000, true));
    auto control = pane();
    control->AddModule(&clips);
    ASSERT_TRUE(control->LoadFile(file(QStringLiteral("a.avi"), 10)));
    FakeEngine& engine = *m_engines[0];

    control->Pause();
    EXPECT_FALSE(engine.calls.contains(QStringLiteral("pause"))) << "pause while not playing";
    // Runs the button's command with its own id instead of calling Play(), so the link from button
    // to pane is covered as well.
    control->button(CPreviewControl::kPlay)->command(CPreviewControl::kPlay);
    EXPECT_TRUE(control->isPlaying());
    // The event queue takes ownership, so the notification is made with new. sendPostedEvents()
    // then delivers it at once, without an event loop.
    QCoreApplication::postEvent(control.get(), new EngineNotification(UM_PLAYER_POSITION, 61000));
    QCoreApplication::sendPostedEvents(control.get());
    EXPECT_EQ(control->position(), 61000u);
    // The slider counts in milliseconds, like the position.
    EXPECT_EQ(control->slider()->pos(), 61000);
    EXPECT_TRUE(control->infoText().contains(QStringLiteral("      1:01 / 1:30      ")));

    engine.reportedState = 2;
    // The value sent is 0 here and in the next notification. Only the engine's reported state
    // differs, so the pane must be asking GetState().
    QCoreApplication::postEvent(control.get(), new EngineNotification(UM_PLAYER_STATE, 0));
    QCoreApplication::sendPostedEvents(control.get());
    EXPECT_TRUE(control->isPlaying()) << "only state 1 means stopped";
    engine.reportedState = 1;
    engine.calls.clear();
    QCoreApplication::postEvent(control.get(), new EngineNotification(UM_PLAYER_STATE, 0));
    QCoreApplication::sendPostedEvents(control.get());
    EXPECT_FALSE(control->isPlaying());
    EXPECT_EQ(control->position(), 0u);
    // When the engine reports its own stop there is no seek, unlike the explicit Stop() below,
    // which seeks to 0 before the repaint.
    EXPECT_EQ(engine.calls, QStringList({QStringLiteral("stop"), QStringLiteral("repaint")}));

    engine.calls.clear();
    control->Stop();
    EXPECT_EQ(engine.calls, QStringList({QStringLiteral("stop"), QStringLiteral("seek 0"), QStringLiteral("repaint")}));

    control->Close();
    // A second close must do no harm.
    control->Close();
    EXPECT_FALSE(control->isOpen());
    EXPECT_EQ(engine.owner, nullptr);
    EXPECT_EQ(control->infoText(), QString()) << "closing forgets title, times and size";
}

TEST_F(PreviewControlTest, ADragSeeksAtMostOncePer333MsAndAtTheRelease)
{
    CModuleHelper& clips = client(QStringLiteral("*.avi;"), EngineFormatCode::Avi, clipInfo(60000, true));
    auto clock = std::make_unique<FakeClock>();
    // Taken before the clock moves into the pane, which owns it from then on. The pointer is good
    // while the pane lives.
    FakeClock* time = clock.get();
    auto control = pane(std::move(clock));
    control->AddModule(&clips);
    ASSERT_TRUE(control->LoadFile(file(QStringLiteral("a.avi"), 10)));
    FakeEngine& engine = *m_engines[0];
    engine.clock = time;
    // The pane must be playing for the drag to have something to pause and resume.
    control->Play();

    CBmpSlider& slider = *control->slider();
    emit slider.sliderMessage(UM_SLIDER_BEGIN, 0, CPreviewControl::kSlider);
    EXPECT_FALSE(control->isPlaying()) << "playback pauses for the drag";
    // 40 steps of 25 ms make one second of dragging, with positions 100 to 4000.
    for (int step = 1; step <= 40; ++step) {
        time->advance(25);
        emit slider.sliderMessage(UM_SLIDER_POS, step * 100, CPreviewControl::kSlider);
    }
    emit slider.sliderMessage(UM_SLIDER_END, 4321, CPreviewControl::kSlider);

    ASSERT_GE(engine.seeks.size(), 3u);
    // Integer division gives 3, so at most 5 seeks are allowed.
    EXPECT_LE(engine.seeks.size(), 1000 / 333 + 2u) << "a second of dragging";
    // The throttle runs from the first seek: one seek in each of its periods.
    const std::int64_t start = engine.seeks.front().at;
    // Compares period numbers: offsets of 0, 350 and 675 ms, for instance, fall in periods 0, 1
    // and 2. The last seek is left out because the release may come in the same period as the seek
    // before it.
    for (std::size_t i = 1; i + 1 < engine.seeks.size(); ++i)
        EXPECT_LT((engine.seeks[i - 1].at - start) / 333, (engine.seeks[i].at - start) / 333)
            << "seeks " << i - 1 << " and " << i << " in one period";
    // 4321 is no multiple of 100, so this position can only come from the release.
    EXPECT_EQ(engine.seeks.back().position, 4321) << "the release position is always sought";
    EXPECT_TRUE(control->isPlaying()) << "playback resumes after the drag";
    EXPECT_FALSE(time->ticking()) << "the throttle stops with the drag";

    // Position reports move the slider but never seek.
    const std::size_t seeks = engine.seeks.size();
    QCoreApplication::postEvent(control.get(), new EngineNotification(UM_PLAYER_POSITION, 5000));
    QCoreApplication::sendPostedEvents(control.get());
    // Delivers whatever the move queued for the slider itself, so that a seek caused that way
    // would be counted.
    QCoreApplication::sendPostedEvents(&slider);
    EXPECT_EQ(engine.seeks.size(), seeks);
}

TEST_F(PreviewControlTest, A3gpFromTheConverterPlaysButIgnoresTheMouse)
{
    QTemporaryDir media;
    const QString source = media.filePath(QStringLiteral("source.mp4"));
    ASSERT_TRUE(fx::makeClip(source, 2, QStringLiteral("320x240"),
                             {QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("aac")}));
    const QString base = media.filePath(QStringLiteral("clip"));
    ASSERT_TRUE(fx::convertWithEngine(source, base, static_cast<std::int32_t>(EngineFormatCode::ThreeGp), 176, 144));

    // The page editor's file dialog offers pictures, then sounds and videos.
    CModuleHelper pictures;
    // Both helpers are declared before the pane, which gets their addresses, so they outlive it.
    CModuleHelper soundVideo;
    ASSERT_EQ(pictures.Create(CLSID_PictureEngine), S_OK);
    ASSERT_EQ(soundVideo.Create(CLSID_SoundVideoEngine), S_OK);
    auto control = pane();
    control->AddModule(&pictures);
    control->AddModule(&soundVideo);
    m_host.resize(300, 400);
    m_host.show();
    ASSERT_TRUE(control->LoadFile(base + QStringLiteral(".3gp")));
    EXPECT_EQ(control->GetMediaKind(), ElementKind::Video);
    EXPECT_EQ(control->GetMediaSize(), QSize(176, 144));
    EXPECT_FALSE(control->canSeek()) << "a 3GP is never seekable";

    control->Play();
    const QRect video = control->videoRect();
    const QColor face(0xF0, 0xF0, 0xF0);
    // Ends the wait after 20 seconds if the position never reaches 500 ms; the check after the
    // loop then fails.
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && control->position() < 500) {
        // Position reports arrive as posted events, so the position stands still unless events are
        // processed here.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    EXPECT_GE(control->position(), 500u) << "the clip did not play";
    const QImage shot = control->grab().toImage();
    // The face colour is the one pane() set, so any other colour at the centre means that
    // something was drawn there.
    EXPECT_NE(shot.pixelColor(video.center()), face) << "no picture in the video rectangle";
    EXPECT_TRUE(shot.save(testsupport::outputPath(QStringLiteral("composer/controls/preview-pane-3gp.png"))));
    control->Close();
}

} // namespace
