// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

namespace pages {

// The rectangle a text takes when it is wrapped between `topLeft` and the right edge `right`
// (page coordinates of the left-to-right layout).
QRect MeasuredText(const QFont& font, QPoint topLeft, int right, const QString& text);

} // namespace pages
