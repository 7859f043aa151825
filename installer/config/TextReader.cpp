// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/TextReader.h"

namespace {

constexpr std::size_t kByteOrderMarkSize = 2;
constexpr char16_t kCarriageReturn = u'\r';

} // namespace

CTextReader::CTextReader(const ByteVector& data)
    : m_data(data)
    , m_position(kByteOrderMarkSize)
    , m_lastLineStart(kByteOrderMarkSize)
{
}

char16_t CTextReader::characterAt(std::size_t offset) const
{
    return static_cast<char16_t>(m_data[offset] | (m_data[offset + 1] << 8));
}

bool CTextReader::ReadLine(QString& line)
{
    // A trailing odd byte is no character, so only whole pairs count.
    const std::size_t end = m_data.size() & ~std::size_t{1};
    while (m_position < end) {
        const std::size_t start = m_position;
        std::size_t stop = start;
        while (stop < end && characterAt(stop) != kCarriageReturn)
            stop += 2;
        // The character after the carriage return (the line feed) is taken unread.
        m_position = stop < end ? stop + 4 : end;
        if (stop == start)
            continue;
        QString text(static_cast<qsizetype>((stop - start) / 2), Qt::Uninitialized);
        for (std::size_t offset = start; offset < stop; offset += 2)
            text[static_cast<qsizetype>((offset - start) / 2)] = QChar(characterAt(offset));
        m_lastLineStart = start;
        line = text;
        return true;
    }
    return false;
}

void CTextReader::UnreadLine()
{
    m_position = m_lastLineStart;
}
