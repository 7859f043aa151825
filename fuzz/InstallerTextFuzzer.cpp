// SPDX-License-Identifier: GPL-3.0-or-later
// The installer's text files from its payload: the configuration file and the id-text lists
// ("Skin.icf", the language files).
#include "fuzz/FuzzSupport.h"
#include "installer/config/Configuration.h"
#include "installer/config/IdTextList.h"
#include "installer/config/TextReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ByteVector file(data, data + size);
    parseIdTextList(file);
    CTextReader reader(file);
    CConfiguration configuration(nullptr);
    configuration.Parse(reader);
    return 0;
}
