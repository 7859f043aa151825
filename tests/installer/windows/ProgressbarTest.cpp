// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/Progressbar.h"
#include "tests/installer/windows/ShippedSkin.h"
#include "tests/installer/windows/TestPage.h"
#include "tests/support/TestPaths.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Checks how a progress bar keeps its position and range, when it reports a change, and where it
// paints its fill. TakeChanged hands out the change flag and clears it, so the table tests set a
// starting state, take the flag, and then make the one call they judge. The painting tests compare
// pixels, from the widget itself or from an image given to Paint. Layout direction and web update
// layout are globals read while painting, so they are switched on around Paint and off again
// afterwards.
class Progressbars : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_skin.isReady()); }
    windowstest::ShippedSkin m_skin;
    windowstest::TestPage m_page;
};

TEST_F(Progressbars, StartsEmptyOverFiveHundredAndChanged)
{
    CProgressbar bar(&m_page, 7);
    ASSERT_NE(bar.GetHandle(), nullptr);
    EXPECT_EQ(bar.GetHandle()->size(), QSize(459, 14));
    EXPECT_EQ(bar.GetRange(), 500u);
    EXPECT_EQ(bar.GetPos(), 0u);
    // A new bar counts as changed, so its first state gets noticed. The second call shows that
    // reading the flag clears it.
    EXPECT_TRUE(bar.TakeChanged());
    EXPECT_FALSE(bar.TakeChanged());
}

TEST_F(Progressbars, PositionsAndPercentChanges)
{
    struct Case {
        unsigned from;
        unsigned to;
        unsigned expected;
        bool changed;
    };
    // The flag follows the whole percentage, not the position. Over 500, position 104 gives 10400
    // / 500 = 20 and 105 gives 21. A position past the range is refused rather than cut down to
    // the range.
    const Case cases[] = {
        {100, 100, 100, false}, // same position
        {100, 501, 100, false}, // beyond the range: kept
        {100, 500, 500, true},  // up to the range
        {100, 104, 104, false}, // 20 % both
        {100, 105, 105, true},  // 20 % to 21 %
    };
    for (const Case& c : cases) {
        CProgressbar bar(&m_page, 7);
        bar.SetPos(c.from);
        bar.TakeChanged();
        bar.SetPos(c.to);
        EXPECT_EQ(bar.GetPos(), c.expected) << c.from << " -> " << c.to;
        EXPECT_EQ(bar.TakeChanged(), c.changed) << c.from << " -> " << c.to;
    }
}

TEST_F(Progressbars, RangesScaleAndNeverDivideByZero)
{
    struct Case {
        unsigned position;
        unsigned range;
        bool keepRatio;
        unsigned expectedPosition;
        bool changed;
    };
    // Keeping the ratio multiplies the position by the whole quotient of new and old range: 1000 /
    // 500 = 2 turns 200 into 400, while 100 / 500 = 0 loses the position. Without it the position
    // stays and the percentage moves.
    const Case cases[] = {
        {200, 1000, true, 400, false}, // doubled, still 40 %
        {200, 100, true, 0, true},     // whole quotient 0 drops the position
        {200, 1000, false, 200, true}, // 40 % to 20 %
        {200, 500, true, 200, false},  // unchanged range
        {200, 0, true, 0, true},       // no range at all
    };
    for (const Case& c : cases) {
        CProgressbar bar(&m_page, 7);
        bar.SetPos(c.position);
        bar.TakeChanged();
        bar.SetRange(c.range, c.keepRatio);
        EXPECT_EQ(bar.GetPos(), c.expectedPosition) << c.range;
        EXPECT_EQ(bar.GetRange(), c.range) << c.range;
        EXPECT_EQ(bar.TakeChanged(), c.changed) << c.range;
    }

    CProgressbar bar(&m_page, 7);
    // Now the old range is 0 as well. The 3 lies beyond it and is refused, and the later change to
    // 40 must not divide by the old range.
    bar.SetRange(0, true);
    bar.SetPos(0);
    bar.SetPos(3);
    EXPECT_EQ(bar.GetPos(), 0u);
    QImage canvas(459, 14, QImage::Format_RGB32);
    QPainter painter(&canvas);
    bar.Paint(painter); // a range of 0 paints no fill and must not divide
    bar.SetRange(40, true);
    EXPECT_EQ(bar.GetRange(), 40u);
    EXPECT_EQ(bar.GetPos(), 0u);
    EXPECT_TRUE(bar.TakeChanged());
}

TEST_F(Progressbars, FillGrowsWithThePosition)
{
    CProgressbar bar(&m_page, 7);
    const auto shot = [&bar](unsigned position) {
        bar.SetPos(position);
        return bar.GetHandle()->grab().toImage();
    };
    const QImage empty = shot(0);
    const QImage half = shot(250);
    const QImage full = shot(500);
    half.save(testsupport::outputPath(QStringLiteral("installer/windows/progressbar-half.png")));
    full.save(testsupport::outputPath(QStringLiteral("installer/windows/progressbar-full.png")));
    // Right of the highlight start, the middle of the track is filled only from half way on.
    const QPoint middle(10 + (459 - 10) / 2 - 5, 7);
    const QPoint end(450, 7);
    // Two points on the empty track have the same colour, so a difference at the middle would come
    // from the fill.
    EXPECT_EQ(empty.pixel(middle), empty.pixel(QPoint(200, 7)));
    EXPECT_EQ(half.pixel(middle), full.pixel(middle));
    EXPECT_NE(half.pixel(end), full.pixel(end));
}

TEST_F(Progressbars, RightToLeftTheBarFillsFromItsRightEnd)
{
    const auto paint = [this](bool rightToLeft) {
        CProgressbar bar(&m_page, 7);
        bar.SetPos(125);
        QImage canvas(bar.GetClientWidth(), bar.GetClientHeight(), QImage::Format_RGB32);
        g_bLayoutRTL = rightToLeft;
        {
            // The inner block ends the painter before the image is returned and compared.
            QPainter painter(&canvas);
            bar.Paint(painter);
        }
        g_bLayoutRTL = false;
        return canvas;
    };
    const QImage leftToRight = paint(false);
    const QImage rightToLeft = paint(true);
    rightToLeft.save(testsupport::outputPath(QStringLiteral("installer/windows/progressbar-quarter-rtl.png")));
    EXPECT_EQ(rightToLeft, leftToRight.mirrored(true, false));
    const int y = leftToRight.height() / 2;
    // 125 of 500 fills a quarter, so 20 pixels from the right end is filled and 20 from the left
    // is bare track. Without this check two empty bars would pass as mirror images.
    EXPECT_NE(rightToLeft.pixel(leftToRight.width() - 20, y), rightToLeft.pixel(20, y))
        << "filled at the right end only";
}

TEST_F(Progressbars, WebUpdateLayoutPaintsAtThePanelsPlace)
{
    CProgressbar bar(&m_page, 7);
    bar.SetPos(500);
    QImage canvas(607, 489, QImage::Format_RGB32);
    // Magenta marks the pixels that Paint leaves alone. The canvas has to be larger than the bar,
    // as this layout paints at an offset within it.
    canvas.fill(Qt::magenta);
    g_bWebUpdateBarLayout = true;
    {
        QPainter painter(&canvas);
        bar.Paint(painter);
    }
    g_bWebUpdateBarLayout = false;
    EXPECT_EQ(canvas.pixel(5, 5), QColor(Qt::magenta).rgb());
    EXPECT_NE(canvas.pixel(40 + 300, 375 + 7), QColor(Qt::magenta).rgb());
    // Counted from x = 40, the full bar still covers offset 300 but has ended by offset 341, well
    // short of the 459 pixels of the normal bar.
    EXPECT_EQ(canvas.pixel(40 + 341, 375 + 7), QColor(Qt::magenta).rgb());
}

} // namespace
