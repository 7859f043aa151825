// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/MessageSizeText.h"

#include "message/document/ErrorReporting.h"

// Picks the format by size: 1023 goes whole into bytesFormat, while 1024 becomes "1.0" and 1536
// becomes "1.5" for kilobytesFormat.
QString MessageSizeText(std::uint32_t bytes, const QString& kilobytesFormat, const QString& bytesFormat)
{
    if (bytes == 0)
        return QStringLiteral("---");
    if (bytes < 1024)
        return formatWithName(bytesFormat, QString::number(bytes));
    return formatWithName(kilobytesFormat, QString::number(bytes / 1024.0, 'f', 1));
}
