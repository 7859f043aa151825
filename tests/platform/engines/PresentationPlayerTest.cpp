// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/EngineFactory.h"
#include "platform/engines/MediaEngine.h"
#include "platform/engines/PresentationPlayer.h"
#include "tests/platform/engines/FakeClock.h"
#include "tests/platform/engines/NotificationRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace engines;
using enginetest::FakeClock;
using enginetest::NotificationRecorder;

namespace {

// Drives the presentation player with a clock moved by hand and a reader that returns pages built
// in memory, so the tests need neither real waiting nor a real message file. A test fills
// m_presentation first, because the reader hands out whatever it holds at the moment of Open. It
// then plays, advances the clock, delivers the posted notifications and compares one pixel of the
// current frame with the colour of the page expected at that time. The colour thus stands for the
// page, and the recorded messages and positions show what the owner was told.
constexpr QSize kScreen(160, 120);
// The two regions split the screen without overlap: the picture takes rows 0 to 79 and the text
// rows 80 to 119, so a text cannot change the pixel that is tested.
const QRect kImageRegion(0, 0, 160, 80);
const QRect kTextRegion(0, 80, 160, 40);
// The middle of the picture region, 160/2 and 80/2.
const QPoint kImageSpot(80, 40);

class PresentationPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_media.isValid());
        m_engine = [] {
            std::shared_ptr<IUnknown> object;
            createInstance(CLSID_PresentationPlayer, object);
            return object;
        }();
        // The interfaces are views of one object, so what is set through one affects what the
        // others show.
        m_player = interfaceCast<IMediaEngine>(m_engine);
        m_video = interfaceCast<IVideoOutput>(m_engine);
        auto setup = interfaceCast<IPresentationSetup>(m_engine);
        ASSERT_TRUE(m_player && m_video && setup);
        auto clock = std::make_unique<FakeClock>();
        // The plain pointer has to be taken before the move, which leaves the unique_ptr empty. It
        // is valid only as long as the engine keeps the clock.
        m_clock = clock.get();
        setup->setClock(std::move(clock));
        // Ignores the path it is given and remembers the scratch folder, which the closing test
        // looks for on disk. An empty m_presentation makes it report a message that cannot be
        // read.
        setup->setReader([this](const QString&, const QString& scratch) {
            m_scratch = scratch;
            return m_presentation;
        });
        m_player->SetOwnerWindow(&m_owner);
    }

    // PNG loses nothing, so the colour read back from a frame can be compared for equality. The
    // 40x20 picture has the 2:1 shape of the 160x80 region and fills it when scaled by 4.
    QString picture(const QString& name, QColor colour)
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_media.filePath(name);
        image.save(path, "PNG");
        return path;
    }

    // Pages of 2 s, 3 s and 1 s: a red, a green and a blue picture, the second with a text.
    void threePages()
    {
        m_presentation = Presentation{kScreen, Qt::white, {}};
        // Names the file after the colour, so pages of different colours do not overwrite each
        // other's picture. A begin of 0 and an empty end show the picture for the whole page.
        const auto page = [&](std::uint32_t ms, QColor colour) {
            PresentationPage p;
            p.durationMs = ms;
            p.items.push_back({PresentationItem::Kind::Picture, kImageRegion,
                               picture(colour.name() + QStringLiteral(".png"), colour), {}, 0, {}});
            return p;
        };
        // Starting from 0, the pages begin at 0, 2000 and 5000 ms, and the presentation ends at
        // 6000 ms. The times in the tests follow from this.
        m_presentation->pages = {page(2000, Qt::red), page(3000, Qt::green), page(1000, Qt::blue)};
        m_presentation->pages[1].items.push_back(
            {PresentationItem::Kind::Text, kTextRegion, {}, QStringLiteral("Hello"), 0, {}});
    }

    // The file name is only a placeholder, as the reader does not look at it. m_presentation must
    // be set before the call; the format is kept in m_format for tests that check it.
    HRESULT open()
    {
        std::int32_t format = -1;
        std::int32_t status = -1;
        const HRESULT hr = m_player->Open(QStringLiteral("message.mms"), format, status);
        m_format = format;
        return hr;
    }

    // Needs a frame to be present, so the tests do not call it after Close.
    QColor shown() const { return m_video->currentFrame().pixelColor(kImageSpot); }
    // Hands over just the messages queued for the recorder, without running the event loop, so
    // time still moves only through the fake clock.
    void deliver() { QCoreApplication::sendPostedEvents(&m_owner); }
    std::int32_t state() const
    {
        std::int32_t s = -1;
        m_player->GetState(s);
        return s;
    }
    // The ASSERT leaves only this helper; a test that calls it goes on after a failure.
    void play()
    {
        std::int32_t status = 0;
        ASSERT_EQ(m_player->Play(1, status), S_OK);
    }

    // Declared before the engine and therefore destroyed after it, so the pictures exist as long
    // as the engine does.
    QTemporaryDir m_media;
    std::shared_ptr<IUnknown> m_engine;
    std::shared_ptr<IMediaEngine> m_player;
    std::shared_ptr<IVideoOutput> m_video;
    FakeClock* m_clock = nullptr; // owned by the engine
    NotificationRecorder m_owner;
    std::optional<Presentation> m_presentation;
    QString m_scratch;
    std::int32_t m_format = -1;
};

TEST_F(PresentationPlayerTest, PlaysEveryPageForItsDurationAndReportsTheEnd)
{
    threePages();
    ASSERT_EQ(open(), S_OK);
    EXPECT_EQ(m_format, static_cast<std::int32_t>(EngineFormatCode::OtherVideo));
    MediaInfo info;
    ASSERT_EQ(m_player->GetMediaInfo(info), S_OK);
    // 2000 + 3000 + 1000 ms.
    EXPECT_EQ(info.durationMs, 6000u);
    EXPECT_EQ(QSize(info.width, info.height), kScreen);
    EXPECT_TRUE(info.canSeek && info.seekEnabled);
    EXPECT_EQ(shown(), QColor(Qt::red)) << "the first page shows before playing";

    play();
    std::vector<std::pair<std::int64_t, QColor>> changes;
    QColor last = shown();
    // Steps of 10 ms show when a page changes. The bound lies one second past the end, so a player
    // that never stops fails the checks below instead of looping forever.
    for (int t = 0; t < 7000 && !m_owner.has(UM_PLAYER_STOPPED); t += 10) {
        m_clock->advance(10);
        // Without this the stop message would stay in the queue and the loop condition would not
        // see it.
        deliver();
        if (shown() != last) {
            last = shown();
            changes.emplace_back(m_clock->nowMs(), last);
        }
    }
    // Three pages make two changes, because the first page was already showing when the loop
    // began.
    ASSERT_EQ(changes.size(), 2u);
    // Page changes may be up to 100 ms off, which leaves room for a player that redraws only on
    // its own ticks.
    EXPECT_NEAR(double(changes[0].first), 2000, 100);
    EXPECT_EQ(changes[0].second, QColor(Qt::green));
    EXPECT_NEAR(double(changes[1].first), 5000, 100);
    EXPECT_EQ(changes[1].second, QColor(Qt::blue));
    EXPECT_TRUE(m_owner.has(UM_PLAYER_STOPPED));
    EXPECT_NEAR(double(m_clock->nowMs()), 6000, 100) << "the end comes after the last page";
    EXPECT_EQ(state(), static_cast<std::int32_t>(PlayerState::Stopped));
    ASSERT_FALSE(m_owner.positions.empty());
    // Exact, unlike the time above: the last report gives the full length even if the tick came a
    // little later.
    EXPECT_EQ(m_owner.positions.back(), 6000u);
    EXPECT_TRUE(std::is_sorted(m_owner.positions.begin(), m_owner.positions.end()));
    EXPECT_FALSE(m_clock->ticking()) << "no ticks after the end";
}

TEST_F(PresentationPlayerTest, PauseAndResumeKeepThePosition)
{
    threePages();
    ASSERT_EQ(open(), S_OK);
    play();
    // 2500 ms is half a second into the second page, which lasts from 2000 to 5000.
    m_clock->advance(2500);
    ASSERT_EQ(m_player->Pause(), S_OK);
    // Empties the queue before the reports are counted, so that a position posted before the pause
    // is not taken for one sent during it.
    deliver();
    EXPECT_EQ(state(), static_cast<std::int32_t>(PlayerState::Paused));
    const std::size_t reported = m_owner.positions.size();
    // Longer than the whole presentation, so a clock that still counted during the pause would
    // have run past the end.
    m_clock->advance(10000);
    deliver();
    EXPECT_EQ(m_owner.positions.size(), reported) << "a paused player reports nothing";
    EXPECT_EQ(shown(), QColor(Qt::green));

    play();
    // 2500 + 2400 = 4900 ms, still 100 ms short of the third page. Had the pause counted, playback
    // would be over.
    m_clock->advance(2400);
    deliver();
    EXPECT_EQ(state(), static_cast<std::int32_t>(PlayerState::Playing));
    ASSERT_FALSE(m_owner.positions.empty());
    EXPECT_NEAR(double(m_owner.positions.back()), 4900, 40);
    EXPECT_EQ(shown(), QColor(Qt::green));
    // Now at 5100 ms, just past the start of the third page at 5000.
    m_clock->advance(200);
    EXPECT_EQ(shown(), QColor(Qt::blue));
}

TEST_F(PresentationPlayerTest, SeekAndStopShowThePageOfTheirPosition)
{
    threePages();
    ASSERT_EQ(open(), S_OK);
    // Seeking has to redraw at once, although nothing has been played yet.
    ASSERT_EQ(m_player->Seek(5500), S_OK);
    EXPECT_EQ(shown(), QColor(Qt::blue));
    play();
    // From 5500 ms there are 500 left, so 520 ms go just past the end.
    m_clock->advance(520);
    deliver();
    EXPECT_TRUE(m_owner.has(UM_PLAYER_STOPPED)) << "500 ms were left after the seek";

    ASSERT_EQ(m_player->Seek(-50), S_OK);
    EXPECT_EQ(shown(), QColor(Qt::red)) << "a position before the start is the start";
    // 2100 ms lies in the second page, so red after Stop proves that stopping goes back to the
    // start.
    ASSERT_EQ(m_player->Seek(2100), S_OK);
    ASSERT_EQ(m_player->Stop(), S_OK);
    EXPECT_EQ(shown(), QColor(Qt::red));
    EXPECT_EQ(state(), static_cast<std::int32_t>(PlayerState::Stopped));
}

TEST_F(PresentationPlayerTest, ItemsShowOnlyBetweenTheirBeginAndEnd)
{
    // White is the background, which shows wherever no item is visible.
    m_presentation = Presentation{kScreen, Qt::white, {}};
    PresentationPage page;
    page.durationMs = 3000;
    page.items.push_back({PresentationItem::Kind::Picture, kImageRegion, picture(QStringLiteral("late.png"), Qt::red),
                          {}, 1000, 2000});
    m_presentation->pages.push_back(page);
    ASSERT_EQ(open(), S_OK);
    EXPECT_EQ(shown(), QColor(Qt::white));
    play();
    // 40 ms past the begin at 1000, and in the next step 40 ms past the end at 2000, which leaves
    // the player time for a tick.
    m_clock->advance(1040);
    EXPECT_EQ(shown(), QColor(Qt::red));
    m_clock->advance(1000);
    EXPECT_EQ(shown(), QColor(Qt::white));
}

TEST_F(PresentationPlayerTest, UnreadableMessagesAndClosingLeaveNothingBehind)
{
    // The reader now returns an empty optional. The failed opens come first, so the good one below
    // also shows that the same player can still be used after them.
    m_presentation.reset();
    EXPECT_EQ(open(), E_FAIL);
    m_presentation = Presentation{kScreen, Qt::white, {}};
    EXPECT_EQ(open(), E_FAIL) << "a presentation without pages";
    std::int32_t status = 0;
    EXPECT_EQ(m_player->Play(1, status), E_FAIL);

    threePages();
    ASSERT_EQ(open(), S_OK);
    ASSERT_FALSE(m_scratch.isEmpty());
    EXPECT_TRUE(QDir(m_scratch).exists());
    // Looks at the disk before and after, as the player has to delete the scratch folder itself
    // while m_media still exists.
    ASSERT_EQ(m_player->Close(), S_OK);
    EXPECT_FALSE(QDir(m_scratch).exists()) << "the unpacked parts go with the file";
    EXPECT_TRUE(m_video->currentFrame().isNull());

    // A second player that did not go through SetUp and so has no reader: Open must answer
    // E_NOTIMPL, unlike the E_FAIL for a message that cannot be read.
    std::shared_ptr<IUnknown> bare;
    createInstance(CLSID_PresentationPlayer, bare);
    std::int32_t format = 0;
    EXPECT_EQ(interfaceCast<IMediaEngine>(bare)->Open(QStringLiteral("a.mms"), format, status), E_NOTIMPL)
        << "no reader installed";
}

} // namespace
