// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// A whole payload file read into memory; the text readers take it as their input.
using ByteVector = std::vector<std::uint8_t>;
