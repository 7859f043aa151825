// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/FitSize.h"

#include "message/smil/internal/Truncate.h"

using smil::internal::TruncateToInt;

namespace {

// The ratio is rounded to single precision on purpose: the sizes must match the ones pictures
// were fitted to so far, pixel for pixel.
float AspectRatio(int width, int height)
{
    return static_cast<float>(static_cast<double>(width) / height);
}

enum class Fit { Meet, Slice };

QSize FitSize(Fit fit, int boxWidth, int boxHeight, int width, int height)
{
    if (width <= 0 || height <= 0)
        return QSize(0, 0);
    const double ratio = AspectRatio(width, height);
    const int widthAtBoxHeight = TruncateToInt(boxHeight * ratio);
    const bool keepBoxHeight = fit == Fit::Meet ? widthAtBoxHeight <= boxWidth : widthAtBoxHeight > boxWidth;
    if (keepBoxHeight)
        return QSize(widthAtBoxHeight, boxHeight);
    return QSize(boxWidth, TruncateToInt(boxWidth / ratio));
}

} // namespace

QSize FitSizeMeet(int boxWidth, int boxHeight, int width, int height)
{
    return FitSize(Fit::Meet, boxWidth, boxHeight, width, height);
}

QSize FitSizeSlice(int boxWidth, int boxHeight, int width, int height)
{
    return FitSize(Fit::Slice, boxWidth, boxHeight, width, height);
}
