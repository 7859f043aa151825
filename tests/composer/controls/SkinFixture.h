// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/resources/ResourceModule.h"

#include <QByteArray>
#include <QEvent>
#include <QImage>
#include <QPoint>

#include <cstdint>

class QWidget;

namespace skin {

// PNG ids of the test module.
inline constexpr std::uint32_t kNormal = 10;      // 8 x 6 red, left column transparent
inline constexpr std::uint32_t kPressed = 11;     // 8 x 6 blue, left column transparent
inline constexpr std::uint32_t kHover = 12;       // 8 x 6 green, opaque
inline constexpr std::uint32_t kDisabled = 13;    // 8 x 6 grey, opaque
inline constexpr std::uint32_t kRightMask = 14;   // 8 x 6 mask: white left half, black right
inline constexpr std::uint32_t kBackground = 20;  // 4 x 4, colour by (x, y)
inline constexpr std::uint32_t kThumb = 30;       // 10 x 8 yellow, opaque
inline constexpr std::uint32_t kTrack = 31;       // 90 x 8, colour by column, opaque

QByteArray png(const QImage& image);
// A module holding the PNGs above.
ResourceModule makeModule();
QImage backgroundImage();
QImage trackImage();

// Mouse events delivered straight to the widget, so moves need no window-system cursor.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons);

// What a fill byte becomes under a white mask pixel.
constexpr int underWhite(int fill) { return fill * 255 >> 8; }

} // namespace skin
