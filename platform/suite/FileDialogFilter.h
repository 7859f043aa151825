// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Qt's name filters ("Description (*.a *.b)") of a filter in the "Description|*.a;*.b|...|"
// form. A description without patterns is dropped; an empty filter gives none.
QStringList nameFiltersOf(const QString& filter);
