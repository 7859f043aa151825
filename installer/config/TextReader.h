// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/payload/ByteVector.h"

#include <QString>

#include <cstddef>

// Reads the installer's text files line by line: UTF-16LE after a two-byte byte-order mark,
// lines ended by CR LF. Lines are returned whole, whatever their length; empty lines are
// skipped. A line feed without a carriage return before it stays part of the line, and a
// single trailing odd byte is ignored.
// The reader keeps a reference to `data`, which must outlive it.
class CTextReader {
public:
    explicit CTextReader(const ByteVector& data);

    // The next non-empty line without its CR LF; false at the end of the text.
    bool ReadLine(QString& line);
    // Steps back so that the line just read is read again. Only one step back is kept.
    void UnreadLine();

private:
    char16_t characterAt(std::size_t offset) const;

    const ByteVector& m_data;
    std::size_t m_position;
    std::size_t m_lastLineStart;
};
