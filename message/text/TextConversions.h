// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

// Conversions between the composer's UTF-16 text and the 8-bit forms that files and MMS headers
// carry. Code pages are Windows numbers (see CodePages.h); 0 is the ANSI code page (1252).
// Characters a code page cannot hold become its substitute ('?'), as the system conversions do;
// a code page that cannot be opened gives an empty result.

// `text` in `codePage`, precomposed first (composite check) except for UTF-8.
QByteArray WideToMultiByteString(const QString& text, std::uint32_t codePage);

// 8-bit `text` decoded from `codePage`.
QString MultiByteToWideString(QByteArrayView text, std::uint32_t codePage);

// `text` as UTF-8 without byte-order mark.
QByteArray WideToUtf8(const QString& text);

// The text-file writer's name for WideToUtf8.
inline QByteArray ConvertToUtf8(const QString& text)
{
    return WideToUtf8(text);
}

// All of `bytes` decoded as UTF-8; a byte-order mark stays as U+FEFF, bad sequences become U+FFFD.
QString Utf8ToWide(QByteArrayView bytes);

// UTF-16 big-endian `bytes` after an optional FE FF mark, up to the first NUL unit.
// A trailing odd byte is not part of any unit and is dropped.
QString Utf16BigEndianToWide(QByteArrayView bytes);

// The text of a file whose encoding is not recorded: UTF-8 unless a byte 0xFF comes before the
// first zero byte, in which case only UTF-16 with a byte-order mark is accepted.
// nullopt for an empty buffer or one that is neither.
std::optional<QString> DecodeTextBuffer(QByteArrayView bytes);
