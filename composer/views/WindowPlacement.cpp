// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/WindowPlacement.h"

#include "platform/registry/Profile.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// Turns the window position kept in the profile into a rectangle that suits the present screens,
// and writes it back under the same entry names. Load bounds the stored numbers, lets GetWorkArea
// choose an area for the result, and has FitRectToWorkArea push the rectangle into it. The screens
// come in as plain data, which currentScreens gathers from Qt, so the fitting itself does not
// query the desktop.
const QString kSection = QStringLiteral("Settings\\");
const QString kLeft = QStringLiteral("WndLeft");
const QString kTop = QStringLiteral("WndTop");
const QString kWidth = QStringLiteral("WndCX");
const QString kHeight = QStringLiteral("WndCY");
const QString kZoomed = QStringLiteral("Zoomed");
// Far beyond any desktop; keeps sums of stored positions and sizes from overflowing.
constexpr int kCoordinateLimit = 1 << 20;

// Edges as the window system counts them: right and bottom lie just outside.
int rightOf(const QRect& r) { return r.x() + r.width(); }
int bottomOf(const QRect& r) { return r.y() + r.height(); }

// One direction of the fit: into [low, high) for a span [start, start + length).
int fitStart(int start, int length, int low, int high)
{
    if (start < low)
        start = low;
    // Pulls the span back by what sticks out, but not past `low`, so one that is too long begins
    // at the area's edge. In [0, 1920) a start of 1500 with length 640 ends at 2140, 220 too far,
    // and moves to 1280.
    if (start > low && start + length > high)
        start = std::max(low, start - (start + length - high));
    return start;
}

// Without a primary flag the first screen counts. Without screens the empty rectangle makes Load's
// centred default position 0, 0.
QRect primaryGeometry(const std::vector<ScreenArea>& screens)
{
    for (const ScreenArea& screen : screens)
        if (screen.primary)
            return screen.geometry;
    return screens.empty() ? QRect() : screens.front().geometry;
}

} // namespace

bool WindowPlacement::FitRectToWorkArea(const QRect& area, QRect& rect)
{
    const QRect original = rect;
    rect.moveLeft(fitStart(rect.x(), rect.width(), area.x(), rightOf(area)));
    rect.moveTop(fitStart(rect.y(), rect.height(), area.y(), bottomOf(area)));
    // Moving cannot help a rectangle wider than the area: 1600 pixels in an area of 1280 become
    // 640 at the left edge. A width equal to the area's is kept.
    if (rect.width() > area.width())
        rect.setRect(area.x(), rect.y(), kDefaultWidth, rect.height());
    if (rect.height() > area.height())
        rect.setRect(rect.x(), area.y(), rect.width(), kDefaultHeight);
    return rect == original;
}

QRect WindowPlacement::GetWorkArea(const QRect& rect, const std::vector<ScreenArea>& screens)
{
    // An empty list gives an empty rectangle, which Load takes as a sign not to fit at all.
    if (screens.size() < 2) {
        QRect virtualScreen;
        for (const ScreenArea& screen : screens)
            virtualScreen |= screen.geometry;
        return virtualScreen;
    }
    const ScreenArea* best = nullptr;
    qint64 bestOverlap = 0;
    for (const ScreenArea& screen : screens) {
        const QRect overlap = screen.geometry & rect;
        // Widened before multiplying, so that the product is computed in 64 bits.
        const qint64 size = qint64(overlap.width()) * overlap.height();
        // Being strict, this keeps the first of equally covered screens and leaves `best` null
        // when the rectangle touches none, as a disjoint intersection has size 0.
        if (size > bestOverlap) {
            best = &screen;
            bestOverlap = size;
        }
    }
    if (best)
        return best->workArea;
    for (const ScreenArea& screen : screens)
        if (screen.primary)
            return screen.workArea;
    // At least two screens exist here, so front is valid.
    return screens.front().workArea;
}

QRect WindowPlacement::Load(const AppProfile& profile, const std::vector<ScreenArea>& screens)
{
    const QSize screen = primaryGeometry(screens).size();
    // Anyone may have edited the values: positions stay in reach, and the window never gets
    // smaller than its minimum size.
    const auto position = [&](const QString& entry, int fallback) {
        return std::clamp(profile.getInt(kSection, entry, fallback), -kCoordinateLimit, kCoordinateLimit);
    };
    const auto length = [&](const QString& entry, int minimum) {
        // The minimum is also the fallback: a missing width and a stored 300 both give 640, while
        // 800 stays.
        return std::clamp(profile.getInt(kSection, entry, minimum), minimum, kCoordinateLimit);
    };
    QRect rect(position(kLeft, std::max(0, (screen.width() - kDefaultWidth) / 2)),
               position(kTop, std::max(0, (screen.height() - kDefaultHeight) / 2)),
               length(kWidth, kDefaultWidth), length(kHeight, kDefaultHeight));
    // The area is chosen by where the stored rectangle lies, before any fitting moves it.
    const QRect area = GetWorkArea(rect, screens);
    if (!area.isEmpty())
        FitRectToWorkArea(area, rect);
    return rect;
}

void WindowPlacement::Save(const AppProfile& profile, const QRect& rect, bool maximised, bool minimised)
{
    // The bounds of a maximised or minimised window would overwrite the normal ones that the next
    // Load needs.
    if (!maximised && !minimised) {
        profile.writeInt(kSection, kLeft, rect.x());
        profile.writeInt(kSection, kTop, rect.y());
        profile.writeInt(kSection, kWidth, rect.width());
        profile.writeInt(kSection, kHeight, rect.height());
    }
    profile.writeInt(kSection, kZoomed, maximised ? 1 : 0);
}

// If Qt reports no primary screen, no entry is flagged and the callers fall back to the first one.
std::vector<ScreenArea> WindowPlacement::currentScreens()
{
    std::vector<ScreenArea> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back({screen->geometry(), screen->availableGeometry(), screen == primary});
    return screens;
}
