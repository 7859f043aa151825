// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

#include <vector>

class AppProfile;

// One monitor: its whole area and the part that windows may use.
struct ScreenArea {
    QRect geometry;
    QRect workArea;
    bool primary = false;
};

// The main window's outer rectangle as the profile keeps it ("WndLeft", "WndTop", "WndCX",
// "WndCY" in "Settings\"), fitted to the screens.
class WindowPlacement {
public:
    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 550;

    // Moves `rect` into `area`, and gives it the default size at the area's corner when it is too
    // large; true when it already fitted.
    static bool FitRectToWorkArea(const QRect& area, QRect& rect);
    // The area that `rect` must fit: with one monitor the whole virtual screen, otherwise the work
    // area of the monitor it overlaps most (the primary one when it overlaps none).
    static QRect GetWorkArea(const QRect& rect, const std::vector<ScreenArea>& screens);
    // The stored rectangle (centred on the primary screen when nothing is stored), fitted.
    static QRect Load(const AppProfile& profile, const std::vector<ScreenArea>& screens);
    // Writes the rectangle, unless the window is maximised or minimised, and "Zoomed" always.
    static void Save(const AppProfile& profile, const QRect& rect, bool maximised, bool minimised);

    // The monitors of this desktop.
    static std::vector<ScreenArea> currentScreens();
};
