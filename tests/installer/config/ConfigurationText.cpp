// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/installer/config/ConfigurationText.h"

#include "installer/config/TextReader.h"
#include "tests/installer/config/Utf16Text.h"

namespace configtest {

// Encodes the text as the bytes of a UTF-16 file and runs them through the parser, on a
// configuration without a payload reader.
std::unique_ptr<CConfiguration> parsedConfiguration(const QString& text)
{
    auto configuration = std::make_unique<CConfiguration>(nullptr);
    const ByteVector data = utf16File(text);
    CTextReader reader(data);
    configuration->Parse(reader);
    return configuration;
}

} // namespace configtest
