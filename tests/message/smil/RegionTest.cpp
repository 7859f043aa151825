// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/FitSize.h"
#include "message/smil/Region.h"

#include <gtest/gtest.h>

namespace {

// The values are left, top, right and bottom. With the corner at the origin, right and bottom are
// also the width and height.
constexpr Rect kPortrait{0, 0, 176, 208};

} // namespace

TEST(RegionRect, NewRegionCoversTheRootAndRelativeEdgesTruncate)
{
    CRegion region;
    EXPECT_EQ(region.GetRect(kPortrait), kPortrait);
    EXPECT_EQ(region.GetZIndex(), -1);
    EXPECT_EQ(region.GetFit(), FitMode::Hidden);

    region.SetLength(RegionLengthIndex::Top, false, 0, 0.65);
    // The height is added to the top after that was cut to 135: 135 + 72.8 = 207.8, which is cut
    // to 207. Adding the exact 135.2 would reach 208 instead.
    region.SetLength(RegionLengthIndex::Height, false, 0, 0.35);
    EXPECT_EQ(region.GetRect(kPortrait), (Rect{0, 135, 176, 207})) << "208 * 0.65 = 135.2, then 208 * 0.35 + 135";
}

TEST(RegionRect, AbsoluteLengthsAndZoom)
{
    CRegion region;
    region.SetLength(RegionLengthIndex::Left, true, 10, 0.0);
    region.SetLength(RegionLengthIndex::Width, true, 50, 0.0);
    // Height keeps its default of the full root, so the bottom edge is 104 + 208 = 312. It lies
    // below the root and is not clipped.
    region.SetLength(RegionLengthIndex::Top, false, 0, 0.5);
    EXPECT_EQ(region.GetRect(kPortrait), (Rect{10, 104, 60, 312}));
    EXPECT_EQ(region.GetScaledRect(QSize(176, 208), 1.5), (Rect{15, 156, 90, 468}));
}

TEST(RegionRect, SetRectKeepsEachLengthsKind)
{
    CRegion region;
    region.SetLength(RegionLengthIndex::Left, true, 0, 0.0);
    // Only left was made absolute, so it stores 20 pixels. The others become fractions of the
    // root: top 52 / 208 = 0.25 and width (108 - 20) / 176 = 0.5.
    region.SetRect(kPortrait, Rect{20, 52, 108, 208});
    RegionLength left;
    RegionLength top;
    RegionLength width;
    ASSERT_TRUE(region.GetLength(RegionLengthIndex::Left, left));
    region.GetLength(RegionLengthIndex::Top, top);
    region.GetLength(RegionLengthIndex::Width, width);
    EXPECT_EQ(left, (RegionLength{true, 20, 0.0}));
    EXPECT_FALSE(top.absolute);
    EXPECT_DOUBLE_EQ(top.fraction, 0.25);
    EXPECT_DOUBLE_EQ(width.fraction, 0.5);
    EXPECT_EQ(region.GetRect(kPortrait), (Rect{20, 52, 108, 208}));

    RegionLength untouched{true, 7, 0.0};
    EXPECT_FALSE(region.GetLength(static_cast<RegionLengthIndex>(4), untouched));
    EXPECT_EQ(untouched, (RegionLength{true, 7, 0.0}));
}

TEST(RegionRect, EmptyRootDividesByNothing)
{
    CRegion region;
    // A root without width gives no base for a fraction, so the width is stored as 0 instead of 50
    // divided by 0.
    region.SetRect(Rect{0, 0, 0, 0}, Rect{0, 0, 50, 40});
    RegionLength width;
    region.GetLength(RegionLengthIndex::Width, width);
    EXPECT_EQ(width.fraction, 0.0);
    EXPECT_EQ(region.GetRect(Rect{0, 0, 0, 0}), (Rect{0, 0, 0, 0}));
}

TEST(RegionRect, HugeLengthsFromFilesDoNotOverflow)
{
    CRegion region;
    region.SetLength(RegionLengthIndex::Left, true, 2147483647, 0.0);
    region.SetLength(RegionLengthIndex::Width, true, 2147483647, 0.0);
    // Left plus width exceeds the int range even before the zoom of 4, so the edge has to stop at
    // the largest int.
    EXPECT_EQ(region.GetScaledRect(QSize(176, 208), 4.0).right, 2147483647);
}

TEST(FitSize, MeetFitsInsideSliceCovers)
{
    struct Case {
        int boxWidth, boxHeight, width, height;
        QSize meet, slice;
    };
    // Meet takes the smaller scale and slice the larger, and fractions are cut off. For 480x640 in
    // 176x144, meet fills the height, 144 * 480 / 640 = 108 wide, and slice fills the width, 176 *
    // 640 / 480 = 234.67, cut to 234 high.
    const Case cases[] = {
        {176, 144, 640, 480, QSize(176, 131), QSize(192, 144)},
        {176, 144, 480, 640, QSize(108, 144), QSize(176, 234)},
        {160, 120, 100, 100, QSize(120, 120), QSize(160, 160)},
        {0, 0, 640, 480, QSize(0, 0), QSize(0, 0)},
        // a source without area has no aspect ratio
        {176, 144, 0, 480, QSize(0, 0), QSize(0, 0)},
        {176, 144, 640, 0, QSize(0, 0), QSize(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " into " << c.boxWidth << "x" << c.boxHeight);
        EXPECT_EQ(FitSizeMeet(c.boxWidth, c.boxHeight, c.width, c.height), c.meet);
        EXPECT_EQ(FitSizeSlice(c.boxWidth, c.boxHeight, c.width, c.height), c.slice);
    }
}
