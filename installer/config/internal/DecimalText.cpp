// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/internal/DecimalText.h"

#include <algorithm>
#include <limits>

// Scans once from the left, past blanks and at most one sign, and applies the sign last, so the
// result lies between -4294967295 and 4294967295.
std::int64_t leadingDecimal(const QString& text)
{
    constexpr std::int64_t kLimit = std::numeric_limits<std::uint32_t>::max();
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    std::int64_t value = 0;
    // Clamping after each digit keeps value * 10 + 9 far below the 64-bit limit, however many
    // digits follow.
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        value = std::min(value * 10 + (text[i].unicode() - u'0'), kLimit);
    return negative ? -value : value;
}
