// SPDX-License-Identifier: GPL-3.0-or-later
// The time scale and the storyboard's geometry, without windows.
#include "composer/views/StripGeometry.h"
#include "composer/views/TimeScale.h"

#include <gtest/gtest.h>

using namespace stripgeometry;

namespace {

// Starts from the default scale. Each step returns a new scale, so the result is assigned back.
TimeScale zoomed(int times, bool in)
{
    TimeScale scale;
    for (int i = 0; i < times; ++i)
        scale = in ? scale.zoomedIn() : scale.zoomedOut();
    return scale;
}

TEST(TimeScaleTest, ZoomWalksTheFifteenStatesAndStopsAtEitherEnd)
{
    // A state pairs pixels per ruler step with a zoom level, and a lower level is finer. Zooming
    // in goes through 120, 240 and 360 pixels before the next level: from (120, 1) five steps pass
    // 240/1, 360/1, 120/0 and 240/0 and end at 360/0.
    EXPECT_EQ(TimeScale(), (TimeScale{120, 1}));
    EXPECT_EQ(zoomed(1, true), (TimeScale{240, 1}));
    EXPECT_EQ(zoomed(3, true), (TimeScale{120, 0}));
    EXPECT_EQ(zoomed(5, true), (TimeScale{360, 0}));
    EXPECT_EQ(zoomed(6, true), (TimeScale{360, 0})) << "no state beyond (0, 360)";
    EXPECT_EQ(zoomed(1, false), (TimeScale{360, 2}));
    EXPECT_EQ(zoomed(9, false), (TimeScale{120, 4}));
    EXPECT_EQ(zoomed(10, false), (TimeScale{120, 4})) << "no state beyond (4, 120)";
    EXPECT_EQ(zoomed(9, false).zoomedIn().zoomedOut(), (TimeScale{120, 4}));
}

TEST(TimeScaleTest, ConversionsTruncateAsTheRulerDoes)
{
    // A step is 1 s at level 0, 10 s at level 1 and 1 min at level 2. So 83 ms at (120, 1) is 83 x
    // 120 / 10000 = 0.996 pixels and truncates to 0. The last row exceeds kMaxPixels and must be
    // capped.
    const struct {
        TimeScale scale;
        std::uint64_t ms;
        int px;
    } toPixels[] = {
        {{120, 1}, 10000, 120},
        {{360, 2}, 60000, 360},
        {{120, 1}, 83, 0},
        {{360, 0}, 1000, 360},
        // Four hours at the finest scale: the 32-bit product of 360 x ms wraps.
        {{360, 0}, 4ULL * 3600000, 5184000},
        {{360, 0}, 0xFFFFFFFFULL * 16, int(TimeScale::kMaxPixels)},
    };
    for (const auto& c : toPixels) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(c.scale.toPixels(c.ms), c.px);
    }
    // The way back rounds up: one pixel at (360, 3) is 600000 / 360 = 1666.7 ms and gives 1667,
    // and at (360, 0) it is 2.8 ms and gives 3.
    EXPECT_EQ((TimeScale{360, 2}).toMilliseconds(360), 60000u);
    EXPECT_EQ((TimeScale{360, 3}).toMilliseconds(1), 1667u);
    EXPECT_EQ((TimeScale{120, 1}).toMilliseconds(120), 10000u);
    EXPECT_EQ((TimeScale{360, 0}).toMilliseconds(1), 3u);
    // Pixels to time and back land on the same pixel at every scale, so an edited bar stays put.
    for (TimeScale scale{360, 0}; scale != TimeScale{120, 4}; scale = scale.zoomedOut()) {
        // Rounding up makes up for the truncation in toPixels: at (360, 0) one pixel gives 3 ms,
        // which is 1.08 pixels and truncates to 1, while 2 ms would be 0.72 and fall to 0.
        for (const int px : {1, 9, 10, 359, 360, 12345}) {
            SCOPED_TRACE(px);
            EXPECT_EQ(scale.toPixels(scale.toMilliseconds(px)), px) << scale.zoomLevel << "/" << scale.pixelsPerStep;
        }
    }
    EXPECT_EQ((TimeScale{120, 1}).toMilliseconds(-5), 0u) << "left of the origin is the start";
    EXPECT_EQ((TimeScale{120, 4}).toMilliseconds(TimeScale::kMaxPixels), 0x7FFFFFFFu) << "clamped, not wrapped";
}

TEST(TimeScaleTest, FormatTimeWritesMinutesAndHours)
{
    // Minutes are unpadded until there are hours, then take two digits: 3725 s is 1 h, 2 min and 5
    // s. 3599 and 3600 sit on either side of the switch.
    const struct {
        std::uint32_t seconds;
        const char* text;
    } cases[] = {{5, "0:05"}, {90, "1:30"}, {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}, {36000, "10:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatTime(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(TimeScaleTest, RulerLabelsFollowTheScrollOffset)
{
    auto labels = RulerLabels({120, 1}, 0, 300);
    ASSERT_EQ(labels.size(), 2u) << "no label at x = 0";
    EXPECT_EQ(labels[0].x, 120);
    EXPECT_EQ(labels[0].text, QStringLiteral("0:10"));
    EXPECT_EQ(labels[1].x, 240);
    EXPECT_EQ(labels[1].text, QStringLiteral("0:20"));

    // Positions are relative to the view: 0:10 lies at 120 - 130 = -10 and is kept though it
    // starts left of the view, while 0:30 at 360 - 130 = 230 is past the width of 200.
    labels = RulerLabels({120, 1}, 130, 200);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].x, -10);
    EXPECT_EQ(labels[0].text, QStringLiteral("0:10"));
    EXPECT_EQ(labels[1].x, 110);
    EXPECT_EQ(labels[1].text, QStringLiteral("0:20"));

    labels = RulerLabels({120, 4}, 0, 250);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, QStringLiteral("1:00:00"));
    EXPECT_EQ(labels[1].text, QStringLiteral("2:00:00"));
}

TEST(StripGeometryTest, BarSpanFromBeginEndAndDuration)
{
    // At 12 pixels per second, begin 1 s with duration 10 s would end at 132, but the end of 5 s
    // gives 60, and the earlier limit wins. The fallback width counts when neither end nor
    // duration is set, and is added to begin: 12 + 60 = 72.
    const TimeScale scale{120, 1};
    const TimeValue unset;
    const struct {
        const char* name;
        TimeValue begin, end, duration;
        int fallback;
        Span span;
    } cases[] = {
        {"begin and end", Milliseconds(2000), Milliseconds(12000), unset, 0, {24, 144}},
        {"duration only", unset, unset, Milliseconds(10000), 0, {0, 120}},
        {"end before begin + duration", Milliseconds(1000), Milliseconds(5000), Milliseconds(10000), 0, {12, 60}},
        {"begin + duration before end", Milliseconds(1000), Milliseconds(50000), Milliseconds(1000), 0, {12, 24}},
        {"nothing: the media's width", Milliseconds(1000), unset, unset, 60, {12, 72}},
        {"nothing and no media: the minimum", unset, unset, unset, 0, {0, kMinimumWidth}},
        {"end before begin: empty, not negative", Milliseconds(5000), Milliseconds(1000), unset, 0, {60, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BarSpan(scale, c.begin, c.end, c.duration, c.fallback), c.span);
    }
    // The result is the right edge, begin included: set times give 144 and override the children's
    // 500, while without an end or duration it is 24 + 100 = 124.
    EXPECT_EQ(ContainerWidth(scale, Milliseconds(2000), Milliseconds(12000), unset, 500), 144);
    EXPECT_EQ(ContainerWidth(scale, Milliseconds(2000), unset, unset, 100), 124) << "a begin widens the children";
    EXPECT_EQ(ContainerWidth(scale, unset, unset, unset, 100), 100);
}

TEST(StripGeometryTest, ThumbnailKeepsTheScreenRatioWithoutAZeroSide)
{
    // The longer side becomes 128 and the other follows: 176 x 128 / 208 = 108.3, cut to 108. For
    // 10000 x 1 the short side would be 0.01 and is raised to 1.
    EXPECT_EQ(ThumbnailSize(176, 208), QSize(108, 128));
    EXPECT_EQ(ThumbnailSize(208, 176), QSize(128, 108));
    EXPECT_EQ(ThumbnailSize(100, 100), QSize(128, 128));
    EXPECT_EQ(ThumbnailSize(10000, 1), QSize(128, 1)) << "a thin screen keeps one pixel";
    EXPECT_EQ(ThumbnailSize(1, 10000), QSize(1, 128));
    EXPECT_EQ(ThumbnailSize(0, 208), QSize(128, 128)) << "no division by a zero side";
    EXPECT_EQ(ThumbnailSize(176, -1), QSize(128, 128));
}

TEST(StripGeometryTest, BarsAndAnchorsAreFoundAlongTheStacking)
{
    // Slots: [0,120) [120,240) each starting at the previous right edge; the second has begin 24.
    const std::vector<QRect> slotBars{QRect(0, 0, 120, 24), QRect(24, 0, 96, 24)};
    // Each rectangle is relative to its own slot, so x = 150 is tested as 150 - 120 = 30 in the
    // second one, whose bar starts at 24; 130 becomes 10 and misses.
    EXPECT_EQ(BarAt(slotBars, Stacking::Slots, {10, 5}), 0);
    EXPECT_EQ(BarAt(slotBars, Stacking::Slots, {130, 5}), std::nullopt) << "the second slot's margin";
    EXPECT_EQ(BarAt(slotBars, Stacking::Slots, {150, 5}), 1);
    EXPECT_EQ(BarAt(slotBars, Stacking::Slots, {150, 30}), std::nullopt);
    EXPECT_EQ(InsertAnchor(slotBars, Stacking::Slots, {50, 5}), 0);
    EXPECT_EQ(InsertAnchor(slotBars, Stacking::Slots, {239, 5}), 1);
    EXPECT_EQ(InsertAnchor(slotBars, Stacking::Slots, {5000, 5}), 1) << "past the end: after the last";
    EXPECT_EQ(InsertAnchor({}, Stacking::Slots, {5, 5}), std::nullopt);
    // The anchor is the item to insert after, so a point in the first bar's margin has none, just
    // like an empty strip.
    EXPECT_EQ(InsertAnchor({QRect(24, 0, 10, 24)}, Stacking::Slots, {5, 5}), std::nullopt) << "before the first";

    // Rows: 24 high and 6 apart.
    const std::vector<QRect> rows{QRect(0, 0, 120, 24), QRect(0, 0, 60, 24)};
    EXPECT_EQ(BarAt(rows, Stacking::Rows, {10, 10}), 0);
    EXPECT_EQ(BarAt(rows, Stacking::Rows, {10, 27}), std::nullopt) << "the gap";
    EXPECT_EQ(BarAt(rows, Stacking::Rows, {10, 31}), 1);
    EXPECT_EQ(BarAt(rows, Stacking::Rows, {70, 31}), std::nullopt);
    EXPECT_EQ(InsertAnchor(rows, Stacking::Rows, {10, 20}), 0);
    EXPECT_EQ(InsertAnchor(rows, Stacking::Rows, {10, 40}), 1);

    const QRect bar(100, 0, 100, 24);
    EXPECT_EQ(BarZone(bar, 103), StripHitZone::LeftEdge);
    EXPECT_EQ(BarZone(bar, 150), StripHitZone::Body);
    EXPECT_EQ(BarZone(bar, 197), StripHitZone::RightEdge);
    EXPECT_EQ(BarZone(QRect(0, 0, 10, 24), 6), StripHitZone::LeftEdge) << "the left grip wins on a narrow bar";
}

TEST(StripGeometryTest, DraggedBarsStayInsideTheirPage)
{
    // Dragging the right edge resizes and keeps at least 10 pixels: 22 gives an end of 30.
    // Dragging the left edge moves the whole bar with its 60 pixels, so 50 gives 50 to 110.
    const Span bar{20, 80};
    const struct {
        const char* name;
        StripHitZone mode;
        int x;
        Span result;
    } cases[] = {
        {"resize", StripHitZone::RightEdge, 120, {20, 120}},
        {"resize past the end", StripHitZone::RightEdge, 500, {20, 200}},
        {"resize below the minimum", StripHitZone::RightEdge, 22, {20, 30}},
        {"move", StripHitZone::LeftEdge, 50, {50, 110}},
        {"move before the start", StripHitZone::LeftEdge, -30, {0, 60}},
        {"a jump beyond the bar's own end: stays", StripHitZone::LeftEdge, 75, {20, 80}},
        {"body: no change", StripHitZone::Body, 50, {20, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DragBar(c.mode, bar, c.x, 200), c.result);
    }
    // Moving to 165 would end at 225, past the page's 200, so the bar stops at 140 and keeps its
    // length.
    EXPECT_EQ(DragBar(StripHitZone::LeftEdge, {120, 180}, 165, 200), (Span{140, 200})) << "stops at the end";
    // The page end is applied after the minimum: 10 pixels are wanted, but the page has 8.
    EXPECT_EQ(DragBar(StripHitZone::RightEdge, {0, 5}, 3, 8), (Span{0, 8})) << "the minimum never passes the end";

    // A container dragged by its own edges.
    EXPECT_EQ(DragRowContainer(StripHitZone::RightEdge, {24, 144}, 50, 100), (Span{24, 124})) << "its children fit";
    EXPECT_EQ(DragRowContainer(StripHitZone::LeftEdge, {24, 144}, 40, 100), (Span{40, 160}));
    EXPECT_EQ(DragRowContainer(StripHitZone::LeftEdge, {24, 144}, -9, 100), (Span{0, 120}));
    EXPECT_EQ(DragSlotContainer(StripHitZone::LeftEdge, {24, 144}, 30, 100), (Span{30, 150}));
    // A left edge at 100 would leave 44 pixels for children that need 100, so it stops at 144 -
    // 100 = 44.
    EXPECT_EQ(DragSlotContainer(StripHitZone::LeftEdge, {24, 144}, 100, 100), (Span{44, 144})) << "children keep room";
}

} // namespace
