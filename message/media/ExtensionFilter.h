// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lookups in filter strings and extension lists such as "*.wav;*.amr;" (engine filters and the
// document's extension lists).

#include <QString>

// The extension of the file name in `path`, with its dot, lower-cased (".wav"); empty when the
// name has none.
QString lowerExtension(const QString& path);

// Whether `list` has an entry for `extension` (with its dot, any case). Whole entries are compared,
// so ".mp" does not match "*.mp3;", and an empty extension matches nothing.
bool listHasExtension(const QString& list, const QString& extension);
