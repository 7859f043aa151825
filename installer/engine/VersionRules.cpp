// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/engine/VersionRules.h"

#include <limits>

// Reduces version texts to three numbers and compares those, so a fourth number or later text has
// no influence.
std::array<std::int64_t, 3> SplitVersion(const QString& text)
{
    std::array<std::int64_t, 3> numbers{};
    size_t index = 0;
    std::int64_t current = 0;
    for (const QChar c : text) {
        if (index == numbers.size())
            break;
        if (c.isDigit()) {
            // Saturate like the C library's conversion does on overflow.
            current = current > (std::numeric_limits<std::int64_t>::max() - 9) / 10
                ? std::numeric_limits<std::int64_t>::max()
                : current * 10 + c.digitValue();
        } else {
            numbers[index++] = current;
            current = 0;
        }
    }
    // No character ends the last run, so it is stored here: "6.83" gives {6, 83, 0}.
    if (index < numbers.size() && !text.isEmpty())
        numbers[index] = current;
    return numbers;
}

int CompareVersions(const QString& a, const QString& b)
{
    const auto x = SplitVersion(a);
    const auto y = SplitVersion(b);
    // Arrays compare from the front as numbers, so 6.10 ranks above 6.9.
    if (y > x)
        return 1;
    if (y < x)
        return -1;
    return 0;
}
