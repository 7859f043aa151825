// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// WSP value encodings that MMS header fields and multipart bodies are built from.
//
// Encoders write into `out` and return the bytes written, 0 when the value does not fit.
// Decoders read only inside `in` and return the bytes they consumed; std::nullopt means the value
// reaches past the end of `in` or is malformed (a uintvar wider than 32 bits).

using ByteView = std::span<const std::uint8_t>;

inline ByteView asBytes(QByteArrayView bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())};
}

inline QByteArrayView asByteArrayView(ByteView bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

inline constexpr std::uint8_t kWspLengthQuote = 31;
inline constexpr std::uint8_t kWspQuote = 127; // in front of a text whose first byte is 127 or more
inline constexpr std::uint8_t kWspShortIntegerFlag = 0x80;
inline constexpr std::uint8_t kWspCharsetParameter = 0x81;
inline constexpr std::uint32_t kMibUtf8 = 106;
inline constexpr std::uint8_t kWspCharsetUtf8 = kWspShortIntegerFlag | kMibUtf8;
inline constexpr std::size_t kMaxUintvarBytes = 5;
inline constexpr std::size_t kMaxLongIntegerBytes = 4; // what fits the 32-bit fields

std::size_t WspEncodeUintvar(std::uint32_t value, std::span<std::uint8_t> out);
std::size_t WspEncodeValueLength(std::uint32_t length, std::span<std::uint8_t> out);
std::size_t WspEncodeInteger(std::uint32_t value, std::span<std::uint8_t> out);

// Appending forms for building headers.
inline void appendWspByte(QByteArray& out, std::uint8_t byte)
{
    out.append(static_cast<char>(byte));
}
void appendWspUintvar(QByteArray& out, std::uint32_t value);
// False, appending nothing, for a length that does not fit 32 bits.
bool appendWspValueLength(QByteArray& out, qsizetype length);

// 8-bit `text` and its NUL, quoted when the first byte is 127 or more (a bare 127 would read as
// the quote itself).
QByteArray WspEncodeTextString(QByteArrayView text);

// A plain text string for ASCII text that starts with a printable character (a reader takes a
// first byte of 1 to 31 for a length), otherwise WspEncodeCharsetText of its UTF-8.
QByteArray WspEncodeEncodedString(const QString& text);
// Value length, the UTF-8 charset and `utf8` as a text string: the form that carries any text.
// Empty when the value is too long for a value length.
QByteArray WspEncodeCharsetText(QByteArrayView utf8);

std::optional<std::size_t> WspDecodeUintvar(ByteView in, std::uint32_t& value);

// Consumes 0 bytes (value 0) when the first byte is not a value length.
std::optional<std::size_t> WspDecodeValueLength(ByteView in, std::uint32_t& value);

// Short or long integer. A long integer of 5 to 30 bytes does not fit and gives the value 0.
std::optional<std::size_t> WspDecodeInteger(ByteView in, std::uint32_t& value);

// A text string: the bytes up to the NUL, without a leading Quote byte.
std::optional<std::size_t> WspDecodeTextString(ByteView in, QByteArray& bytes);

// An encoded string converted by its character set; text stays empty when the value holds none.
std::optional<std::size_t> WspDecodeEncodedString(ByteView in, QString& text);

// The same value's text bytes, unconverted.
std::optional<std::size_t> WspDecodeEncodedStringBytes(ByteView in, QByteArray& bytes);

// 0x81 and an integer charset, mapped to a code page; consumes 0 for any other first byte.
std::optional<std::size_t> WspDecodeCharsetParameter(ByteView in, std::uint32_t& codePage);

// Text of an encoded string's character set (MIBenum). UTF-16 and UCS-2 are read by units
// after an optional byte-order mark (big-endian without one); other texts end at their NUL.
QString WspDecodeCharsetText(ByteView text, std::uint32_t mib);
