// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

class CSkinImage;
class QWidget;

// Copies an area of what a window shows (of the primary screen when `window` is null) into the
// background bank of `set` (bank 2, or 6 for set 1) of `image`, slot `slot`, ready for
// CSkinImage::Compose. Returns the stored bitmap; a null image for an empty size or when
// nothing could be captured. UI thread only.
QImage CaptureWindow(CSkinImage& image, QWidget* window, int x, int y, int width, int height, int set,
                     int slot);
