// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/StripHost.h"

#include <QPixmap>

// Turns skin images and colour table values into Qt cursors and colours, with Qt's pointing hand
// when the graphics module has no cursor image.
QCursor ThumbnailCursor(const StripHost& host)
{
    const QImage image = host.skinBitmap(stripids::kThumbnailCursor);
    if (image.isNull())
        return QCursor(Qt::PointingHandCursor);
    return QCursor(QPixmap::fromImage(image));
}

// Red is the low byte and the top byte is ignored: 0x00FF8000 gives red 0, green 128, blue 255.
QColor ColorFromRef(std::uint32_t colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}
