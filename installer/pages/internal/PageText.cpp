// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/internal/PageText.h"

#include <QFontMetrics>

#include <climits>

namespace pages {

QRect MeasuredText(const QFont& font, QPoint topLeft, int right, const QString& text)
{
    const QRect bounds(topLeft, QPoint(right, SHRT_MAX));
    const QRect used = QFontMetrics(font).boundingRect(bounds, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    // The width is the whole band: a right-to-left page aligns the text to the band's other end.
    return QRect(topLeft, QSize(bounds.width(), used.height()));
}

} // namespace pages
