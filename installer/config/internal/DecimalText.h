// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// Numbers in the configuration and on the command line are read as the C library reads them:
// leading blanks, a sign, the leading decimal digits; 0 without digits. The magnitude
// saturates at 0xFFFFFFFF instead of overflowing.
std::int64_t leadingDecimal(const QString& text);
