// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The first three numbers of a version text: runs of decimal digits, each ended by any other
// character (an empty run gives 0); missing numbers are 0. "6.83.0.1" and "6.83.0" are equal.
std::array<std::int64_t, 3> SplitVersion(const QString& text);

// The sign of b - a over the first three numbers: 1 when b is newer, -1 when older, 0 equal.
int CompareVersions(const QString& a, const QString& b);
