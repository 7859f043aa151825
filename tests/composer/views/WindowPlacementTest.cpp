// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/WindowPlacement.h"

#include "platform/registry/Profile.h"
#include "tests/platform/registry/RegistryRoot.h"

#include <gtest/gtest.h>

namespace {

// Pins how a stored window rectangle becomes one that can be shown: a work area is picked from the
// monitors, then the rectangle is moved or shrunk into it. Load reads the numbers from this
// profile section and applies both steps; Save writes what a later Load needs. The load and save
// tests create the registry root before the profile they write to.
const QString kSection = QStringLiteral("Settings\\");

TEST(WindowPlacementTest, FitMovesInsideAndShrinksTooLargeWindows)
{
    const QRect area(0, 0, 1280, 1024);
    struct Row {
        const char* what;
        QRect stored;
        QRect fitted;
        // Expected return value: true only if the rectangle needed no change.
        bool fitted_already;
    };
    // The furthest position is the area less the size: 1280 - 640 = 640 and 1024 - 550 = 474,
    // which still counts as inside. A window larger than the area loses its stored size and gets
    // 640 x 550 at the area's origin.
    const Row rows[] = {
        {"inside", {100, 100, 640, 550}, {100, 100, 640, 550}, true},
        {"left and above", {-50, -20, 640, 550}, {0, 0, 640, 550}, false},
        {"past the right and bottom", {1000, 900, 640, 550}, {640, 474, 640, 550}, false},
        {"exactly at the far edges", {640, 474, 640, 550}, {640, 474, 640, 550}, true},
        {"larger than the screen", {200, 100, 2000, 1500}, {0, 0, 640, 550}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QRect rect = row.stored;
        EXPECT_EQ(WindowPlacement::FitRectToWorkArea(area, rect), row.fitted_already);
        EXPECT_EQ(rect, row.fitted);
    }
}

TEST(WindowPlacementTest, FitRespectsAnAreaThatDoesNotStartAtZero)
{
    QRect rect(1900, 10, 640, 550);
    // Only y moves, from 10 to 30; x stays because 1900 + 640 = 2540 is short of the right edge at
    // 3200.
    EXPECT_FALSE(WindowPlacement::FitRectToWorkArea(QRect(1280, 30, 1920, 1050), rect));
    EXPECT_EQ(rect, QRect(1900, 30, 640, 550));
}

TEST(WindowPlacementTest, WorkAreaIsTheVirtualScreenWithOneMonitorElseTheOneOverlapped)
{
    const ScreenArea left{{0, 0, 1280, 1024}, {0, 0, 1280, 994}, true};
    const ScreenArea right{{1280, 0, 1920, 1080}, {1280, 40, 1920, 1040}, false};
    EXPECT_EQ(WindowPlacement::GetWorkArea({10, 10, 640, 550}, {left}), left.geometry);
    // The window spans x 1000 to 1640, 280 pixels on the left monitor and 360 on the right, so the
    // larger share decides.
    EXPECT_EQ(WindowPlacement::GetWorkArea({1000, 10, 640, 550}, {left, right}), right.workArea);
    EXPECT_EQ(WindowPlacement::GetWorkArea({100, 10, 640, 550}, {left, right}), left.workArea);
    // The primary monitor is listed second, so taking the first entry would fail here.
    EXPECT_EQ(WindowPlacement::GetWorkArea({9000, 9000, 640, 550}, {right, left}), left.workArea)
        << "a window on no monitor goes to the primary one";
}

TEST(WindowPlacementTest, LoadCentresWithoutAProfileAndFitsWhatIsStored)
{
    RegistryRoot root;
    const AppProfile profile(QStringLiteral("Kavex"), QStringLiteral("Zintro"));
    const std::vector<ScreenArea> screens{{{0, 0, 1280, 1024}, {0, 0, 1280, 994}, true}};
    // Centred in the full geometry: (1280 - 640) / 2 = 320 and (1024 - 550) / 2 = 237.
    EXPECT_EQ(WindowPlacement::Load(profile, screens), QRect(320, 237, 640, 550));

    profile.writeInt(kSection, QStringLiteral("WndLeft"), 900);
    profile.writeInt(kSection, QStringLiteral("WndTop"), 50);
    profile.writeInt(kSection, QStringLiteral("WndCX"), 700);
    profile.writeInt(kSection, QStringLiteral("WndCY"), -3);
    EXPECT_EQ(WindowPlacement::Load(profile, screens), QRect(580, 50, 700, 550))
        << "moved back on screen; a size below the minimum is the minimum";

    // Left plus width no longer fits an int here. The axes are treated apart: x and width fall
    // back to 0 and 640 while the top stays 50.
    profile.writeInt(kSection, QStringLiteral("WndLeft"), 0x7FFFFFFF);
    profile.writeInt(kSection, QStringLiteral("WndCX"), 0x7FFFFFFF);
    EXPECT_EQ(WindowPlacement::Load(profile, screens), QRect(0, 50, 640, 550))
        << "values edited to the limit are a window too large for the screen";

    // The minimum size wins over the screen: centring would give -20, -75, but the corner is held
    // at 0, 0.
    const std::vector<ScreenArea> small{{{0, 0, 600, 400}, {0, 0, 600, 400}, true}};
    EXPECT_EQ(WindowPlacement::Load(AppProfile(QStringLiteral("Other"), QStringLiteral("Zintro")), small),
              QRect(0, 0, 640, 550));
}

TEST(WindowPlacementTest, SaveSkipsTheRectangleOfAMaximisedWindow)
{
    RegistryRoot root;
    const AppProfile profile(QStringLiteral("Kavex"), QStringLiteral("Zintro"));
    WindowPlacement::Save(profile, {10, 20, 700, 600}, false, false);
    WindowPlacement::Save(profile, {0, 0, 1280, 1024}, true, false);
    EXPECT_EQ(profile.getInt(kSection, QStringLiteral("WndLeft"), -1), 10);
    EXPECT_EQ(profile.getInt(kSection, QStringLiteral("WndCX"), -1), 700);
    EXPECT_EQ(profile.getInt(kSection, QStringLiteral("WndCY"), -1), 600);
    EXPECT_EQ(profile.getInt(kSection, QStringLiteral("Zoomed"), -1), 1);
    // The state flag is written even when the rectangle is not, so Zoomed drops from 1 to 0 and
    // the width stays 700.
    WindowPlacement::Save(profile, {0, 0, 1, 1}, false, true);
    EXPECT_EQ(profile.getInt(kSection, QStringLiteral("WndCX"), -1), 700) << "minimised keeps the last size";
    EXPECT_EQ(profile.getInt(kSection, QStringLiteral("Zoomed"), -1), 0);
}

} // namespace
