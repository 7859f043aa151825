// SPDX-License-Identifier: GPL-3.0-or-later
// A skin picture from the installer's payload.
#include "fuzz/FuzzSupport.h"
#include "installer/config/SkinImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CSkinImage image;
    image.LoadPngMemory(data, size);
    return 0;
}
