// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Fills the placeholders of a text from a language file. Language files are outside input, so
// their texts are never handed to printf: "%s" and "%d" take the next argument in order (an
// empty text once the arguments run out), "%%" is a single "%", and everything else, other
// "%" sequences included, stays as it is.
QString FormatText(const QString& pattern, const QStringList& arguments);
