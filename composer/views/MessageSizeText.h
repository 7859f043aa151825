// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// The status pane's size text: "---" for 0, whole bytes below 1 KB in `bytesFormat`, otherwise
// KB with one decimal in `kilobytesFormat`; each format's "%s" takes the number.
QString MessageSizeText(std::uint32_t bytes, const QString& kilobytesFormat, const QString& bytesFormat);
