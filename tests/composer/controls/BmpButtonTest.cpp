// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/BmpButton.h"

#include "tests/composer/controls/SkinFixture.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using skin::sendMouse;
using skin::underWhite;

// Drives a bitmap button through synthetic mouse events and checks its state, its composed
// pictures and the commands it emits. Loading blends each state's picture over a background
// through a mask, and the normal mask also sets the hit region, which decides whether a press or
// release counts. Clicks then move the button between its states, and a completed click posts a
// command that arrives once the event loop runs. That is why the tests call processEvents before
// they count commands, including where none is expected.
constexpr unsigned kId = 321;
constexpr std::uint32_t kBlue = 0x00FF0000; // COLORREF

// The fixture leaves the button disabled, as it is after creation, so tests of clicking or
// hovering have to call Enable(true) first.
class BmpButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(100, 60);
        m_button = new CBmpButton;
        m_button->LoadBitmaps(&m_module, skin::kNormal, 0, skin::kPressed, 0, kBlue, skin::kHover,
                              skin::kDisabled);
        // The bitmaps are loaded before Create, which takes the widget's size from them and only
        // the position from this rectangle; its 50 x 50 size is ignored.
        m_button->Create(m_parent.get(), kId, QRect(10, 20, 50, 50));
    }

    void click(QPoint down, QPoint up)
    {
        sendMouse(m_button, QEvent::MouseButtonPress, down, Qt::LeftButton);
        // The release passes NoButton because Qt reports the buttons still held after the event,
        // and the one just let go is no longer among them.
        sendMouse(m_button, QEvent::MouseButtonRelease, up, Qt::NoButton);
    }

    // Members are destroyed in reverse order, so the parent widget goes before the module whose
    // resources the button was loaded from.
    ResourceModule m_module = skin::makeModule();
    std::unique_ptr<QWidget> m_parent;
    CBmpButton* m_button = nullptr;
};

TEST_F(BmpButtonTest, TakesTheBitmapSizeAtTheRectanglePosition)
{
    EXPECT_EQ(m_button->geometry(), QRect(10, 20, 8, 6));
    EXPECT_FALSE(m_button->isHidden());
}

TEST_F(BmpButtonTest, StatesAreBlendedOverTheBackgroundThroughTheirMasks)
{
    const QImage& normal = m_button->stateBitmap(CBmpButton::Normal);
    EXPECT_EQ(normal.pixel(0, 0), qRgb(0, 0, underWhite(255))) << "transparent column";
    // Even fully opaque areas go through the blend, so the face is compared with the value a white
    // mask leaves and not with pure 255.
    EXPECT_EQ(normal.pixel(5, 3), qRgb(underWhite(255), 0, 0));
    EXPECT_EQ(m_button->stateBitmap(CBmpButton::Pressed).pixel(5, 3), qRgb(0, 0, underWhite(255)));
    // Hover and disabled are opaque pictures, shaped by the normal mask.
    const QImage& hover = m_button->stateBitmap(CBmpButton::Hover);
    EXPECT_EQ(hover.pixel(0, 0), qRgb(0, 0, underWhite(255)));
    EXPECT_EQ(hover.pixel(5, 3), qRgb(0, underWhite(255), 0));
}

TEST_F(BmpButtonTest, HitRegionIsTheShapeOfTheNormalMask)
{
    // The exclusive-or of two regions is empty exactly when they cover the same pixels, however
    // each is split into rectangles. Column 0 is transparent in the normal picture, hence a shape
    // starting at x = 1.
    EXPECT_TRUE((m_button->hitRegion() ^ QRegion(1, 0, 7, 6)).isEmpty());

    CBmpButton explicitMask;
    explicitMask.LoadBitmaps(&m_module, skin::kNormal, skin::kRightMask, skin::kPressed, 0, kBlue,
                             0, 0);
    EXPECT_TRUE((explicitMask.hitRegion() ^ QRegion(4, 0, 4, 6)).isEmpty());
    // Column 2 belongs to the picture's own shape but lies outside the explicit mask, so the
    // background shows there: a given mask replaces the one derived from the picture.
    EXPECT_EQ(explicitMask.stateBitmap(CBmpButton::Normal).pixel(2, 2),
              qRgb(0, 0, underWhite(255)));
}

TEST_F(BmpButtonTest, OpaquePictureWithoutMaskShowsWholeAndIsHitEverywhere)
{
    // Hover and disabled are PNGs without an alpha channel.
    CBmpButton opaque;
    opaque.LoadBitmaps(&m_module, skin::kHover, 0, skin::kDisabled, 0, kBlue, 0, 0);
    EXPECT_TRUE((opaque.hitRegion() ^ QRegion(0, 0, 8, 6)).isEmpty());
    EXPECT_EQ(opaque.stateBitmap(CBmpButton::Normal).pixel(0, 0), qRgb(0, underWhite(255), 0));
    const int grey = underWhite(128);
    EXPECT_EQ(opaque.stateBitmap(CBmpButton::Pressed).pixel(7, 5), qRgb(grey, grey, grey));
}

TEST_F(BmpButtonTest, StartsDisabledAndIgnoresClicksUntilEnabled)
{
    QSignalSpy commands(m_button, &CBmpButton::command);
    EXPECT_EQ(m_button->state(), CBmpButton::Disabled);
    click(QPoint(4, 3), QPoint(4, 3));
    // Without this the count below would be 0 even if a command had been posted.
    QCoreApplication::processEvents();
    EXPECT_EQ(commands.count(), 0);
    EXPECT_EQ(m_button->state(), CBmpButton::Disabled);

    m_button->Enable(true);
    EXPECT_EQ(m_button->state(), CBmpButton::Normal);
    // Press and release may hit different points; it is enough that both lie inside the shape.
    click(QPoint(4, 3), QPoint(5, 4));
    EXPECT_EQ(commands.count(), 0) << "the command is posted, not sent";
    QCoreApplication::processEvents();
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toUInt(), kId);
    EXPECT_EQ(m_button->state(), CBmpButton::Normal);
}

TEST_F(BmpButtonTest, EnablingTwiceKeepsTheCurrentState)
{
    m_button->Enable(true);
    sendMouse(m_button, QEvent::MouseButtonPress, QPoint(4, 3), Qt::LeftButton);
    // A repeated Enable(true) must not reset the state to Normal, or it would cancel a press in
    // progress. Disabling, by contrast, overrides a press at once.
    m_button->Enable(true);
    EXPECT_EQ(m_button->state(), CBmpButton::Pressed);
    m_button->Enable(false);
    EXPECT_EQ(m_button->state(), CBmpButton::Disabled);
}

TEST_F(BmpButtonTest, ClicksOutsideTheShapeDoNothing)
{
    QSignalSpy commands(m_button, &CBmpButton::command);
    m_button->Enable(true);
    // This point is inside the widget's 8 x 6 rectangle, so the widget does receive the event and
    // has to reject it by the hit region.
    click(QPoint(0, 3), QPoint(0, 3)); // the transparent column
    QCoreApplication::processEvents();
    EXPECT_EQ(m_button->state(), CBmpButton::Normal);
    EXPECT_EQ(commands.count(), 0);
}

TEST_F(BmpButtonTest, PressInsideReleaseOutsideStaysPressedUntilTheMouseLeaves)
{
    QSignalSpy commands(m_button, &CBmpButton::command);
    m_button->Enable(true);
    click(QPoint(4, 3), QPoint(0, 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(commands.count(), 0);
    EXPECT_EQ(m_button->state(), CBmpButton::Pressed);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(m_button, &leave);
    EXPECT_EQ(m_button->state(), CBmpButton::Normal);
}

TEST_F(BmpButtonTest, HoverFollowsTheMouseButNotWhileDisabled)
{
    QEvent leave(QEvent::Leave);
    sendMouse(m_button, QEvent::MouseMove, QPoint(4, 3), Qt::NoButton);
    EXPECT_EQ(m_button->state(), CBmpButton::Disabled);
    QCoreApplication::sendEvent(m_button, &leave);
    EXPECT_EQ(m_button->state(), CBmpButton::Disabled);

    m_button->Enable(true);
    sendMouse(m_button, QEvent::MouseMove, QPoint(4, 3), Qt::NoButton);
    EXPECT_EQ(m_button->state(), CBmpButton::Hover);
    // A press while hovering shows pressed; the release returns to normal, not hover.
    click(QPoint(4, 3), QPoint(4, 3));
    EXPECT_EQ(m_button->state(), CBmpButton::Normal);
    // The test leaves the button before moving over it again, so it does not settle whether a move
    // straight after the release would bring the hover state back.
    QCoreApplication::sendEvent(m_button, &leave);
    sendMouse(m_button, QEvent::MouseMove, QPoint(4, 3), Qt::NoButton);
    EXPECT_EQ(m_button->state(), CBmpButton::Hover);
}

TEST_F(BmpButtonTest, MissingStateBitmapsFallBackToNormal)
{
    CBmpButton plain;
    plain.LoadBitmaps(&m_module, skin::kNormal, 0, skin::kPressed, 0, kBlue, 0, 0);
    EXPECT_EQ(plain.stateBitmap(CBmpButton::Disabled), plain.stateBitmap(CBmpButton::Normal));
    EXPECT_EQ(plain.stateBitmap(CBmpButton::Hover), plain.stateBitmap(CBmpButton::Normal));
    // Converting to RGB32 makes the alpha of the grabbed pixel 255, so the whole QRgb value can be
    // compared with the state bitmap.
    EXPECT_EQ(plain.grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(5, 3),
              plain.stateBitmap(CBmpButton::Normal).pixel(5, 3))
        << "a new button paints normal when it has no disabled bitmap";
}

TEST_F(BmpButtonTest, ComposeStatesBlendsIntoTheBackgroundAtTheOffsetTilingWhenShort)
{
    const QImage background = skin::backgroundImage();
    const auto expected = [&](int x, int y) {
        // The background is 4 x 4 and the button 8 x 6, so it has to repeat. With offset (5, 2)
        // the button's left column reads background column 5 % 4 = 1 and rows 2, 3, 0, 1, 2, 3.
        const QRgb b = background.pixel(x % 4, y % 4);
        return qRgb(underWhite(qRed(b)), underWhite(qGreen(b)), underWhite(qBlue(b)));
    };
    for (const QPoint offset : {QPoint(0, 0), QPoint(5, 2)}) {
        SCOPED_TRACE(offset.x());
        CBmpButton button;
        button.ComposeStates(&m_module, skin::kNormal, 0, skin::kPressed, 0, skin::kBackground,
                             offset, 0, 0);
        const QImage& normal = button.stateBitmap(CBmpButton::Normal);
        ASSERT_EQ(normal.size(), QSize(8, 6));
        // Column 0 is the transparent one, so it shows the background alone and reveals the offset
        // used.
        for (int y = 0; y < 6; ++y)
            EXPECT_EQ(normal.pixel(0, y), expected(offset.x(), offset.y() + y)) << y;
        EXPECT_EQ(normal.pixel(4, 4), qRgb(underWhite(255), 0, 0));
    }
}

} // namespace
