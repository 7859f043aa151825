// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Conversions through the converter engine, laid out as the composer's callers lay them out.

#include "platform/engines/ConverterEngine.h"

#include <QString>

#include <array>
#include <cstdint>

namespace mediafixtures {

engines::ConversionRequest conversionRequest(std::uint32_t width, std::uint32_t height, std::uint32_t limit);
std::array<std::uint8_t, engines::kVideoParamsSize> videoParams();
std::array<std::uint8_t, engines::kAudioParamsSize> audioParams();

// Converts `input` with a new converter engine to `outputBase` plus ".3gp" (target 12, at
// `width` x `height`) or ".amr" (13), waiting for the completion; true when it converted.
bool convertWithEngine(const QString& input, const QString& outputBase, std::int32_t target, std::uint32_t width = 0,
                       std::uint32_t height = 0);

} // namespace mediafixtures
