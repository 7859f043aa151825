// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The text forms of the values in a SMIL file. Every parse and format here is independent of
// the user's locale: files travel between machines and phones.

#include "message/smil/SmilTypes.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>

namespace smil::internal {

// "1.50h" or "1.50min" when that is exact, else "1500ms" or "10s". At most 12 characters, which
// std::string holds without allocating: a long presentation writes hundreds of thousands of them.
std::string FormatTime(std::uint32_t ms);
// A timecount ("10s", "1500ms", "1.5min", "2h", a bare number of seconds), a clock value
// ("00:00:05", "01:30.5") or "indefinite"; anything else reads as 0 ms. Negative values read
// as 0 and values beyond the range saturate.
TimeValue ParseTime(QStringView text);

// Pixels in decimal, or a relative length in percent with one decimal ("65.0%").
QString FormatLength(const RegionLength& length);
// "65%" is relative (0.65); anything else is pixels, read as far as it is a number ("10px").
RegionLength ParseLength(QStringView text);

// A colour name of HTML 4 when the colour has one, else "#rrggbb"; null for kColorNotSet.
QString FormatColor(ColorRef color);
// A colour name (exact case), "#rrggbb" or "#rgb"; an unknown name is kColorNotSet.
ColorRef ParseColor(QStringView text);

// The leading decimal integer, after white space and an optional sign; 0 without digits.
// Saturates at the int32 range.
std::int32_t ParseInteger(QStringView text);

} // namespace smil::internal
