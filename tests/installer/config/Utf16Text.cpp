// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/installer/config/Utf16Text.h"

namespace configtest {

ByteVector utf16File(const QString& text)
{
    QString withCrLf = text;
    // Expects bare "\n" in the text; an existing CR LF would come out as CR CR LF.
    withCrLf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    ByteVector bytes = {0xFF, 0xFE};
    for (const QChar c : withCrLf) {
        // Low byte first, matching the mark FF FE: U+2713 is written as 13 27.
        bytes.push_back(static_cast<std::uint8_t>(c.unicode() & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace configtest
