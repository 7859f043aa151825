// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

// The largest size with the aspect ratio of (width, height) that fits into the box.
// A source without area gives 0 x 0.
QSize FitSizeMeet(int boxWidth, int boxHeight, int width, int height);
// The smallest size with the aspect ratio of (width, height) that covers the box.
// A source without area gives 0 x 0.
QSize FitSizeSlice(int boxWidth, int boxHeight, int width, int height);
