// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/WindowCapture.h"

#include "installer/config/SkinImage.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

// Grabs a rectangle from a window, or from the primary screen when there is no window, stores it
// in the skin image and returns what the skin image then holds for that slot, not the raw grab.
QImage CaptureWindow(CSkinImage& image, QWidget* window, int x, int y, int width, int height, int set, int slot)
{
    if (width <= 0 || height <= 0 || set < 0 || set > 1)
        return {};
    QPixmap captured;
    if (window) {
        captured = window->grab(QRect(x, y, width, height));
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        captured = screen->grabWindow(0, x, y, width, height);
    }
    // Set 0 gives bank 2; with four banks per set, set 1 gives 1 * 4 + 2 = 6.
    const int bank = set * CSkinImage::kBanksPerSet + CSkinImage::Background;
    if (captured.isNull() || !image.SetBitmap(captured.toImage(), bank, slot))
        return {};
    return image.GetBitmap(bank, slot);
}
