// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/BitmapBar.h"

#include "composer/controls/BmpButton.h"
#include "platform/resources/ResourceModule.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using bargeometry::Draw;
using bargeometry::Orientation;
using bargeometry::Piece;

// Checks the bar in two layers. The geometry functions are called with hand-made sizes and
// compared with rectangles worked out by hand, so no widget is involved. The widget tests then
// build CBitmapBar objects from a resource module made in memory. They load the bitmaps first, add
// buttons and separators next and create the bar last; the placement tests also show the bar
// before they resize it.
TEST(BarGeometryTest, ButtonsFollowTheHeadSeparatorsAndOffsets)
{
    // The second button starts at 10 + 20 + 4 = 34: the bar's start, the first button's width and
    // the separator. The 4 in each button's offset moves it down on a horizontal bar.
    const std::vector<bargeometry::Record> records{
        {false, 0, {20, 16}, {0, 4}}, {true, 4, {}, {}}, {false, 0, {30, 16}, {0, 4}}};
    const auto rects = bargeometry::ButtonRects(Orientation::Horizontal, 10, records);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], QRect(10, 4, 20, 16));
    EXPECT_EQ(rects[2], QRect(34, 4, 30, 16));

    // Down the column the same records give 5 + 16 + 4 = 25. Here the offset's y of 4 is not used
    // and its x of 0 sets the position across.
    const auto column = bargeometry::ButtonRects(Orientation::Vertical, 5, records);
    EXPECT_EQ(column[0], QRect(0, 5, 20, 16)) << "a vertical bar sets its buttons across by x";
    EXPECT_EQ(column[2], QRect(0, 25, 30, 16));

    // The button ends at 34 + 30 = 64 and the last argument keeps 16 free behind it, so a length
    // of 80 just fits and 79 is one short.
    EXPECT_TRUE(bargeometry::ButtonFits(Orientation::Horizontal, {34, 4, 30, 16}, 80, 16));
    EXPECT_FALSE(bargeometry::ButtonFits(Orientation::Horizontal, {34, 4, 30, 16}, 79, 16));
}

// Rows of the paint plan: head 10 wide, tail 8, end 3, background 20.
TEST(BarGeometryTest, PaintPlanFillsTheGapAndCutsPiecesOfANarrowBar)
{
    const QSize head(10, 30), tail(8, 30), end(3, 30), background(20, 30);
    struct Row {
        int width;
        std::vector<Draw> plan;
    };
    const auto at = [](int x, int w) { return QRect(x, 0, w, 30); };
    // At width 41 the end starts at 41 - 3 = 38, the tail at 38 - 8 = 30, and the background fills
    // the 20 from the head to there. At 12 the tail covers most of the head and no gap is left to
    // fill. At 11 tail and end use up the whole width, so the head drops out. At 6 the tail has 3
    // pixels left and shows its right-hand columns, from x 5.
    const Row rows[] = {
        {41, {{Piece::Head, at(0, 10), at(0, 10)}, {Piece::Tail, at(0, 8), at(30, 8)},
              {Piece::End, at(0, 3), at(38, 3)}, {Piece::Background, at(0, 20), at(10, 20)}}},
        {100, {{Piece::Head, at(0, 10), at(0, 10)}, {Piece::Tail, at(0, 8), at(89, 8)},
               {Piece::End, at(0, 3), at(97, 3)}, {Piece::Background, at(0, 20), at(10, 79)}}},
        {12, {{Piece::Head, at(0, 10), at(0, 10)}, {Piece::Tail, at(0, 8), at(1, 8)}, {Piece::End, at(0, 3), at(9, 3)}}},
        {11, {{Piece::Tail, at(0, 8), at(0, 8)}, {Piece::End, at(0, 3), at(8, 3)}}},
        {6, {{Piece::Tail, at(5, 3), at(0, 3)}, {Piece::End, at(0, 3), at(3, 3)}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        const auto plan = bargeometry::PaintPlan(Orientation::Horizontal, row.width, head, tail, end, background);
        // The loop below indexes both lists by the same number, so a plan of another length has to
        // stop the test here.
        ASSERT_EQ(plan.size(), row.plan.size());
        for (std::size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan[i].piece, row.plan[i].piece) << i;
            EXPECT_EQ(plan[i].source, row.plan[i].source) << i;
            EXPECT_EQ(plan[i].target, row.plan[i].target) << i;
        }
    }
}

TEST(BarGeometryTest, HeadWiderThanTheBarShowsItsFarPartAndAnEndNeedsATail)
{
    // A head of 10 on a bar of 6 loses its first 4 columns, hence the source at x 4. The end of
    // width 3 is left out because the tail's size is empty.
    const auto plan = bargeometry::PaintPlan(Orientation::Horizontal, 6, {10, 5}, {}, {3, 5}, {});
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].source, QRect(4, 0, 6, 5));
    EXPECT_EQ(plan[0].target, QRect(0, 0, 6, 5));
}

QByteArray png(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    // QBuffer writes straight into `bytes`, so the array holds the complete PNG once save returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A bar skin: background 1 (40 x 24), head 2 (6 x 20), tail 3 (10 x 22), end 4 (2 x 24); button
// states 10-13 (16 x 16).
ResourceModule barModule()
{
    ResourceModuleWriter writer;
    writer.add("PNG", 1, png({40, 24}, Qt::darkBlue));
    writer.add("PNG", 2, png({6, 20}, Qt::red));
    writer.add("PNG", 3, png({10, 22}, Qt::green));
    writer.add("PNG", 4, png({2, 24}, Qt::yellow));
    // Each state gets its own shade of blue, from 100 to 130, so no two state images are equal.
    for (std::uint32_t id = 10; id <= 13; ++id)
        writer.add("PNG", id, png({16, 16}, QColor(0, 0, int(id) * 10)));
    return *ResourceModule::fromData(writer.serialize());
}

// Each test gets its own module and parent. A bar is a local of its test and so is destroyed
// before both, which keeps the pointers it was given valid for its whole life.
class BitmapBarTest : public ::testing::Test {
protected:
    void addButton(CBitmapBar& bar, unsigned id)
    {
        // The last two arguments are the offset that puts the buttons at y 4 in the geometry
        // checks. A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(bar.AddButton(id, &module, 10, 0, 11, 0, QStringLiteral("tip"), 12, 13, 0, 4));
    }
    // Resizes reach only a shown bar.
    void show(CBitmapBar& bar)
    {
        parent.show();
        bar.show();
    }
    ResourceModule module = barModule();
    QWidget parent;
};

TEST_F(BitmapBarTest, CreationNeedsABackgroundAndAButtonAmongTheRecords)
{
    CBitmapBar noBackground(Orientation::Horizontal);
    // The module has no resource 99, so the background is missing and Create must refuse as well.
    EXPECT_FALSE(noBackground.LoadBitmaps(&module, 99, 2, 3, 4));
    EXPECT_FALSE(noBackground.Create(&parent, false));

    CBitmapBar separators(Orientation::Horizontal);
    ASSERT_TRUE(separators.LoadBitmaps(&module, 1, 2, 3, 4));
    separators.AddSeparator(4);
    separators.AddSeparator(0);
    EXPECT_FALSE(separators.Create(&parent, false)) << "only separators";

    CBitmapBar side(Orientation::Vertical);
    // An id of 0 leaves out that piece, here head and end, without failing the load. The
    // background is 40 wide and the tail 10, so the hint below is 10.
    ASSERT_TRUE(side.LoadBitmaps(&module, 1, 0, 3, 0));
    EXPECT_TRUE(side.Create(&parent, false)) << "a bar without records creates";
    EXPECT_EQ(side.sizeHint().width(), 10) << "the thinnest piece without a thickness";
    side.SetThickness(7);
    EXPECT_EQ(side.sizeHint().width(), 7);
}

TEST_F(BitmapBarTest, ButtonsBeyondTheTailHideAndReturnWhenWidened)
{
    CBitmapBar bar(Orientation::Horizontal);
    ASSERT_TRUE(bar.LoadBitmaps(&module, 1, 2, 3, 4));
    addButton(bar, 100);
    bar.AddSeparator(4);
    addButton(bar, 200);
    ASSERT_TRUE(bar.Create(&parent, false));
    // The pieces are 24, 20, 22 and 24 high, and the smallest height counts.
    EXPECT_EQ(bar.sizeHint().height(), 20) << "the head is the lowest piece";
    show(bar);

    // Head, button, separator, button and tail add up to 52, the narrowest bar that shows both
    // buttons. The end's 2 pixels do not count. One pixel less and the second button, which ends
    // at 42, reaches past 51 - 10 = 41.
    bar.resize(6 + 16 + 4 + 16 + 10, 24);
    EXPECT_EQ(bar.button(100)->geometry(), QRect(6, 4, 16, 16));
    EXPECT_TRUE(bar.button(200)->isVisibleTo(&bar));
    bar.resize(6 + 16 + 4 + 16 + 9, 24);
    EXPECT_FALSE(bar.button(200)->isVisibleTo(&bar)) << "its right edge passes the tail";
    EXPECT_TRUE(bar.button(100)->isVisibleTo(&bar));
    bar.resize(200, 24);
    EXPECT_TRUE(bar.button(200)->isVisibleTo(&bar));
}

TEST_F(BitmapBarTest, RightToLeftPlacesButtonsFromTheRightEdge)
{
    CBitmapBar bar(Orientation::Horizontal);
    ASSERT_TRUE(bar.LoadBitmaps(&module, 1, 2, 3, 4));
    addButton(bar, 100);
    ASSERT_TRUE(bar.Create(&parent, true));
    show(bar);
    bar.resize(100, 24);
    EXPECT_EQ(bar.button(100)->geometry(), QRect(100 - 6 - 16, 4, 16, 16));
    const QImage face = bar.grab().toImage();
    EXPECT_EQ(face.pixelColor(99, 10), QColor(Qt::red)) << "the head is drawn at the right edge";
    EXPECT_EQ(face.pixelColor(0, 10), QColor(Qt::yellow)) << "and the end at the left";
}

TEST_F(BitmapBarTest, ButtonStateFollowsItsCommandOnly)
{
    CBitmapBar bar(Orientation::Horizontal);
    ASSERT_TRUE(bar.LoadBitmaps(&module, 1, 2, 3, 4));
    addButton(bar, 100);
    ASSERT_TRUE(bar.Create(&parent, false));
    EXPECT_FALSE(bar.button(100)->isButtonEnabled()) << "buttons start disabled";
    bar.SetButtonState(100, true);
    // No button of this bar has the command 32771, so this call must leave button 100 enabled.
    bar.SetButtonState(32771, false);
    EXPECT_TRUE(bar.button(100)->isButtonEnabled());
    EXPECT_EQ(bar.button(100)->toolTip(), QStringLiteral("tip"));
}

} // namespace
