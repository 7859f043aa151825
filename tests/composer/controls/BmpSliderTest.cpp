// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/BmpButton.h"
#include "composer/controls/BmpSlider.h"

#include "tests/composer/controls/SkinFixture.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {

using skin::sendMouse;

// Exercises a bitmap slider's position arithmetic, mouse handling, resizing and painting. The
// position is clamped to the range and then mapped onto the thumb's travel, which is the track
// length minus the thumb length; clicks and drags change that same position. Changes are reported
// as posted messages, so they are collected only after the event loop has run, and none are sent
// until Create has given the slider a window. In most fixture tests the track is 90 x 8 and the
// thumb 10 wide, leaving 80 pixels of travel.
constexpr unsigned kId = 77;
constexpr std::uint32_t kGrey = 0x00808080;

using Message = std::tuple<int, int>; // message, position

// The fixture starts at position 0 with mouse input off; tests that click or drag must call
// EnableInput(true).
class BmpSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(400, 100);
        m_slider = new CBmpSlider;
        m_slider->LoadBitmaps(&m_module, skin::kThumb, skin::kTrack, kGrey);
        m_slider->Create(m_parent.get(), kId, QRect(5, 5, 1, 1), true);
        QObject::connect(m_slider, &CBmpSlider::sliderMessage, m_slider,
                         [this](int message, int position, unsigned id) {
                             // The id is checked here for every message, which is why Message
                             // holds only the kind and the position.
                             EXPECT_EQ(id, kId);
                             m_messages.emplace_back(message, position);
                         });
        // Anything posted during setup is delivered and thrown away, so a test sees only the
        // messages it caused itself.
        QCoreApplication::processEvents();
        m_messages.clear();
    }

    std::vector<Message> takeMessages()
    {
        QCoreApplication::processEvents();
        // The exchange leaves the list empty, so each call returns just what arrived since the
        // previous one.
        return std::exchange(m_messages, {});
    }

    ResourceModule m_module = skin::makeModule();
    std::unique_ptr<QWidget> m_parent;
    CBmpSlider* m_slider = nullptr;
    std::vector<Message> m_messages;
};

TEST_F(BmpSliderTest, TakesTheTrackSizeAndPlacesTheThumbByPosition)
{
    EXPECT_EQ(m_slider->geometry(), QRect(5, 5, 90, 8));
    m_slider->SetPos(50);
    EXPECT_EQ(m_slider->thumbOffset(), QPoint(40, 0)); // 50 * (90 - 10) / 100
    m_slider->SetPos(33);
    EXPECT_EQ(m_slider->thumbOffset(), QPoint(26, 0)) << "26.4 truncates";
    m_slider->SetPos(500);
    EXPECT_EQ(m_slider->pos(), 100);
    EXPECT_EQ(m_slider->thumbOffset(), QPoint(80, 0));
    m_slider->SetPos(-3);
    EXPECT_EQ(m_slider->pos(), 0);
    // The messages carry the clamped positions, 100 for 500 and 0 for -3, not the values passed
    // in.
    EXPECT_EQ(takeMessages(), (std::vector<Message>{{UM_SLIDER_POS, 50}, {UM_SLIDER_POS, 33},
                                                    {UM_SLIDER_POS, 100}, {UM_SLIDER_POS, 0}}));
}

TEST_F(BmpSliderTest, RangeKeepsTheMinimumBelowTheMaximumAndReclampsThePosition)
{
    m_slider->SetPos(60);
    m_slider->SetRange(5, 5);
    // Equal limits push the minimum down by one, which keeps the span the offset is divided by
    // above zero. The position drops from 60 to 5, and (5 - 4) * 80 / 1 = 80 puts the thumb at the
    // far end.
    EXPECT_EQ(m_slider->minimum(), 4);
    EXPECT_EQ(m_slider->maximum(), 5);
    EXPECT_EQ(m_slider->pos(), 5);
    EXPECT_EQ(m_slider->thumbOffset(), QPoint(80, 0));
    m_slider->SetRange(10, 1000);
    EXPECT_EQ(m_slider->pos(), 10);
    EXPECT_EQ(m_slider->thumbOffset(), QPoint(0, 0));
    const auto messages = takeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), Message(UM_SLIDER_POS, 10));
}

TEST_F(BmpSliderTest, NoMessagesBeforeTheWindowExists)
{
    CBmpSlider slider;
    QSignalSpy spy(&slider, &CBmpSlider::sliderMessage);
    slider.LoadBitmaps(&m_module, skin::kThumb, skin::kTrack, kGrey);
    slider.SetPos(40);
    slider.Step(true, true);
    QCoreApplication::processEvents();
    // The position is kept even without a window: a page step adds 20 to the 40 set before.
    EXPECT_EQ(slider.pos(), 60);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(BmpSliderTest, ClicksBesideTheThumbStepAPageOnlyWithInput)
{
    sendMouse(m_slider, QEvent::MouseButtonPress, QPoint(60, 4), Qt::LeftButton);
    EXPECT_EQ(m_slider->pos(), 0) << "input is off";
    EXPECT_TRUE(takeMessages().empty());

    m_slider->EnableInput(true);
    sendMouse(m_slider, QEvent::MouseButtonPress, QPoint(60, 4), Qt::LeftButton);
    sendMouse(m_slider, QEvent::MouseButtonRelease, QPoint(60, 4), Qt::NoButton);
    // The click moves one page towards the mouse and does not jump to it. The begin message
    // carries the position before the step, the end message the one after it.
    EXPECT_EQ(takeMessages(), (std::vector<Message>{{UM_SLIDER_BEGIN, 0}, {UM_SLIDER_POS, 20},
                                                    {UM_SLIDER_END, 20}}));

    // The thumb now sits at 16; a click before it steps back.
    sendMouse(m_slider, QEvent::MouseButtonPress, QPoint(10, 4), Qt::LeftButton);
    EXPECT_EQ(m_slider->pos(), 0);
}

TEST_F(BmpSliderTest, DraggingTheThumbFollowsTheMouseAndClampsAtBothEnds)
{
    m_slider->EnableInput(true);
    sendMouse(m_slider, QEvent::MouseButtonPress, QPoint(3, 4), Qt::LeftButton);
    struct Row {
        int x, position;
    };
    // The thumb's centre follows the mouse, wherever the thumb was grabbed: the position is (x -
    // 5) * 100 / 80, with 5 being half the thumb. So 45 gives 50, 85 is exactly 100, and 4 falls
    // just below zero and clamps to 0. Returning from 200 to 85 shows that overshoot is not
    // accumulated.
    const Row rows[] = {{45, 50}, {200, 100}, {85, 100}, {-40, 0}, {4, 0}, {25, 25}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        sendMouse(m_slider, QEvent::MouseMove, QPoint(row.x, 4), Qt::LeftButton);
        EXPECT_EQ(m_slider->pos(), row.position);
    }
    sendMouse(m_slider, QEvent::MouseButtonRelease, QPoint(25, 4), Qt::NoButton);
    const auto messages = takeMessages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages.front(), Message(UM_SLIDER_BEGIN, 0));
    EXPECT_EQ(messages.back(), Message(UM_SLIDER_END, 25));

    // The left button is reported as held, yet nothing moves: a drag needs a press on the slider,
    // not just a button that is down.
    sendMouse(m_slider, QEvent::MouseMove, QPoint(60, 4), Qt::LeftButton);
    EXPECT_EQ(m_slider->pos(), 25) << "moved without a drag";
}

TEST_F(BmpSliderTest, ReleasingADragAfterInputWasTurnedOffSendsNoEnd)
{
    m_slider->EnableInput(true);
    sendMouse(m_slider, QEvent::MouseButtonPress, QPoint(3, 4), Qt::LeftButton);
    m_slider->EnableInput(false);
    sendMouse(m_slider, QEvent::MouseButtonRelease, QPoint(3, 4), Qt::NoButton);
    // The release still ends the drag internally, though it reports nothing; otherwise the move
    // after input is turned on again would carry the thumb along.
    EXPECT_EQ(takeMessages(), (std::vector<Message>{{UM_SLIDER_BEGIN, 0}}));
    m_slider->EnableInput(true);
    sendMouse(m_slider, QEvent::MouseMove, QPoint(60, 4), Qt::LeftButton);
    EXPECT_EQ(m_slider->pos(), 0) << "the drag did not end with the release";
}

TEST_F(BmpSliderTest, VerticalSliderWorksAlongY)
{
    CBmpSlider slider;
    slider.LoadBitmaps(&m_module, skin::kThumb, skin::kTrack, kGrey);
    // This slider is on the stack but given a parent. It must be destroyed before that parent,
    // since a Qt parent deletes the children it still has; the fixture's parent outlives the test
    // body.
    slider.Create(m_parent.get(), kId, QRect(0, 0, 1, 1), false);
    slider.SetPos(100);
    EXPECT_EQ(slider.thumbOffset(), QPoint(0, 0)) << "the thumb is as tall as the track";
    slider.SetLength(48);
    EXPECT_EQ(slider.size(), QSize(90, 48));
    slider.SetPos(50);
    // Length now means height: the travel is 48 - 8 = 40, and half of it is 20. The width stays at
    // 90.
    EXPECT_EQ(slider.thumbOffset(), QPoint(0, 20));
}

TEST_F(BmpSliderTest, SetLengthKeepsBothEndThirdsAndStretchesTheMiddle)
{
    // Taken by value, because SetLength replaces the picture that track() returns.
    const QImage before = m_slider->track();
    m_slider->SetPos(100);
    m_slider->SetLength(300);
    const QImage& after = m_slider->track();
    ASSERT_EQ(after.size(), QSize(300, 8));
    EXPECT_EQ(m_slider->size(), QSize(300, 8));
    EXPECT_EQ(m_slider->thumbOffset(), QPoint(290, 0));
    for (int x = 0; x < 30; ++x) {
        ASSERT_EQ(after.pixel(x, 3), before.pixel(x, 3)) << "left end at " << x;
        ASSERT_EQ(after.pixel(270 + x, 3), before.pixel(60 + x, 3)) << "right end at " << x;
    }
    // 30 pixels spread over 240: every eighth column comes from the next source column.
    EXPECT_EQ(after.pixel(30, 3), before.pixel(30, 3));
    EXPECT_EQ(after.pixel(269, 3), before.pixel(59, 3));
    // Column 150 lies 120 pixels into the stretched middle, and 120 / 8 = 15 leads to source
    // column 30 + 15 = 45.
    EXPECT_EQ(after.pixel(150, 3), before.pixel(45, 3));
}

TEST_F(BmpSliderTest, PaintsTheThumbBlendedOverTheTrack)
{
    m_slider->SetPos(50);
    const QImage shot = m_slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // At position 50 the thumb covers columns 40 to 49, so 45 is inside it while 20 and 70 are
    // plain track.
    EXPECT_EQ(shot.pixel(45, 4), qRgb(254, 254, 0)) << "thumb";
    EXPECT_EQ(shot.pixel(20, 4), m_slider->track().pixel(20, 4)) << "track before the thumb";
    EXPECT_EQ(shot.pixel(70, 4), m_slider->track().pixel(70, 4)) << "track after the thumb";
}

TEST_F(BmpSliderTest, OpaqueTrackAndThumbAreDrawnWhole)
{
    // PNGs without an alpha channel: the 8 x 6 green one as the track, the 4 x 4 one as thumb.
    CBmpSlider slider;
    slider.LoadBitmaps(&m_module, skin::kBackground, skin::kHover, kGrey);
    slider.Create(m_parent.get(), kId, QRect(0, 40, 1, 1), true);
    ASSERT_EQ(slider.size(), QSize(8, 6));
    const QRgb green = qRgb(0, skin::underWhite(255), 0);
    EXPECT_EQ(slider.track().pixel(7, 5), green);
    slider.SetPos(100);
    const QImage shot = slider.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto thumb = [](int x, int y) {
        const QRgb picture = skin::backgroundImage().pixel(x, y);
        return qRgb(skin::underWhite(qRed(picture)), skin::underWhite(qGreen(picture)),
                    skin::underWhite(qBlue(picture)));
    };
    EXPECT_EQ(shot.pixel(0, 0), green) << "track before the thumb";
    // The travel is 8 - 4 = 4, so at position 100 the thumb starts at column 4 and its own pixel
    // (0, 0) lands there.
    EXPECT_EQ(shot.pixel(4, 0), thumb(0, 0)) << "thumb at the end";
    EXPECT_EQ(shot.pixel(7, 3), thumb(3, 3));
}

TEST(ControlsScreenshot, ButtonAndSlider)
{
    // Declared before the panel, so it is destroyed after the panel and the controls on it.
    const ResourceModule module = skin::makeModule();
    QWidget panel;
    panel.resize(120, 40);
    panel.setAutoFillBackground(true);
    auto* button = new CBmpButton;
    button->LoadBitmaps(&module, skin::kNormal, 0, skin::kPressed, 0, 0x00F0F0F0, skin::kHover,
                        skin::kDisabled);
    button->Create(&panel, 1, QRect(4, 4, 0, 0));
    button->Enable(true);
    auto* slider = new CBmpSlider;
    slider->LoadBitmaps(&module, skin::kThumb, skin::kTrack, 0x00F0F0F0);
    slider->Create(&panel, 2, QRect(20, 4, 0, 0), true);
    slider->SetPos(30);
    const QImage shot = panel.grab().toImage();
    EXPECT_TRUE(shot.save(testsupport::outputPath(QStringLiteral("composer/controls/button-and-slider.png"))));

    const QImage pixels = shot.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(pixels.pixel(10, 7), qRgb(254, 0, 0)) << "the button's face, blended like every skin picture";
    // The panel's colour is expected here, not the 0xF0F0F0 the pictures were blended over, so the
    // button must leave the pixels outside its shape unpainted.
    EXPECT_EQ(pixels.pixel(4, 7), panel.palette().window().color().rgb()) << "the button's transparent column";
    EXPECT_EQ(pixels.pixel(20 + 85, 8), slider->track().pixel(85, 4)) << "the slider's track";
    int thumbColumns = 0;
    for (int x = 20; x < 20 + slider->track().width(); ++x)
        thumbColumns += pixels.pixel(x, 8) == qRgb(254, 254, 0) ? 1 : 0;
    // Counting across the whole track catches a thumb that is cut off or drawn twice, which a
    // single sample would miss.
    EXPECT_EQ(thumbColumns, 10) << "the slider's thumb";
}

} // namespace
