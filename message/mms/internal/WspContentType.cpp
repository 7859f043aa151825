// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/mms/internal/WspContentType.h"

#include <array>

namespace mms::internal {

namespace {

// Well-known parameter tokens (WSP assigned numbers; later encoding versions renumbered some).
constexpr std::uint32_t kParamQ = 0x00;
constexpr std::uint32_t kParamCharset = 0x01;
// Name and start each have two tokens, 0x05 and 0x17, 0x0A and 0x19. The decoder accepts both
// whatever version the sender used.
constexpr std::uint32_t kParamType = 0x09;
constexpr std::uint32_t kParamName = 0x05;
constexpr std::uint32_t kParamStart = 0x0A;
constexpr std::uint32_t kParamNameV14 = 0x17;
constexpr std::uint32_t kParamStartV14 = 0x19;

// Pairs a charset name with its MIB number, so that text and numeric charsets end up in the same
// field.
struct CharsetName {
    const char* name;
    std::uint32_t mib;
};

// Charsets that writers give as text in place of their number.
constexpr std::array<CharsetName, 17> kCharsetNames{{
    {"us-ascii", 3},
    {"iso-8859-1", 4},
    {"iso-8859-2", 5},
    {"iso-8859-3", 6},
    {"iso-8859-4", 7},
    {"iso-8859-5", 8},
    {"iso-8859-6", 9},
    {"iso-8859-7", 10},
    {"iso-8859-8", 11},
    {"iso-8859-9", 12},
    {"shift_jis", 17},
    {"utf-8", 106},
    {"iso-10646-ucs-2", 1000},
    {"ucs-2", 1000},
    {"utf-16", 1015},
    {"big5", 2026},
    {"*", 128},
}};

// Matches without regard to case, so "UTF-8" gives 106. An unknown name gives nullopt, which
// leaves the content type without a charset.
std::optional<std::uint32_t> mibFromName(QByteArrayView name)
{
    for (const CharsetName& entry : kCharsetNames) {
        if (name.compare(entry.name, Qt::CaseInsensitive) == 0)
            return entry.mib;
    }
    return std::nullopt;
}

// The first byte of a WSP value tells its form: 32 to 127 starts text, 128 and above is a short
// integer, and below 32 a length comes first.
bool isText(std::uint8_t first)
{
    return first >= 32 && first < 0x80;
}

// Integer-value | Text-value, as untyped parameters and several typed ones carry.
struct IntegerOrText {
    // Stays empty when the value was text, which is how applyParameter tells the two forms apart.
    std::optional<std::uint32_t> integer;
    QByteArray text;
};

std::optional<std::size_t> decodeIntegerOrText(ByteView in, IntegerOrText& value)
{
    if (in.empty())
        return std::nullopt;
    if (isText(in[0])) {
        const auto consumed = WspDecodeTextString(in, value.text);
        // A WSP quoted-string has an opening quote but no closing one, so only the first character
        // is removed.
        if (consumed && value.text.startsWith('"')) // quoted-string
            value.text.remove(0, 1);
        return consumed;
    }
    std::uint32_t integer = 0;
    const auto consumed = WspDecodeInteger(in, integer);
    value.integer = integer;
    return consumed;
}

void applyParameter(std::uint32_t token, const IntegerOrText& value, ContentTypeValue& type)
{
    switch (token) {
    case kParamCharset:
        // A charset sent as text goes through the name table, so both forms are stored as a MIB
        // number.
        type.charsetMib = value.integer ? value.integer : mibFromName(value.text);
        break;
    case kParamName:
    case kParamNameV14:
        type.name = value.text;
        break;
    case kParamStart:
    case kParamStartV14:
        type.start = value.text;
        break;
    case kParamType:
        type.type = value.text;
        break;
    default:
        break;
    }
}

// Maps a spelled-out parameter name to its token, so that typed and untyped parameters share
// applyParameter. "Charset" gives 0x01, for example.
std::optional<std::uint32_t> tokenFromUntypedName(QByteArrayView name)
{
    const struct {
        const char* name;
        std::uint32_t token;
    } names[] = {{"charset", kParamCharset}, {"name", kParamName}, {"start", kParamStart}, {"type", kParamType}};
    for (const auto& entry : names) {
        if (name.compare(entry.name, Qt::CaseInsensitive) == 0)
            return entry.token;
    }
    return std::nullopt;
}

// Tells decodeTypedParameter whether a value is worth decoding or only has to be skipped.
bool isKeptParameter(std::uint32_t token)
{
    switch (token) {
    case kParamCharset:
    case kParamName:
    case kParamNameV14:
    case kParamStart:
    case kParamStartV14:
    case kParamType:
        return true;
    default:
        return false;
    }
}

// Token-text and Untyped-value.
std::optional<std::size_t> decodeUntypedParameter(ByteView in, ContentTypeValue& type)
{
    QByteArray name;
    const auto nameBytes = WspDecodeTextString(in, name);
    if (!nameBytes)
        return std::nullopt;
    IntegerOrText value;
    const auto valueBytes = decodeIntegerOrText(in.subspan(*nameBytes), value);
    if (!valueBytes)
        return std::nullopt;
    // A parameter with an unknown name is dropped, but its bytes are still counted so that the
    // next one is found.
    if (const auto token = tokenFromUntypedName(name))
        applyParameter(*token, value, type);
    return *nameBytes + *valueBytes;
}

// A well-known parameter token and its typed value.
std::optional<std::size_t> decodeTypedParameter(ByteView in, ContentTypeValue& type)
{
    std::uint32_t token = 0;
    const auto tokenBytes = WspDecodeInteger(in, token);
    if (!tokenBytes)
        return std::nullopt;
    const ByteView rest = in.subspan(*tokenBytes);
    std::optional<std::size_t> valueBytes;
    // A Q-value can take two bytes with the high bit set on the first. For 0x83 0x31, skipWspValue
    // would stop after one byte and leave 0x31 to be taken for the next parameter.
    if (token == kParamQ) {
        std::uint32_t ignored = 0;
        valueBytes = WspDecodeUintvar(rest, ignored); // a Q-value continues like a uintvar
    } else if (token == kParamName || token == kParamNameV14) {
        // Writers also send the name as an encoded string (value length, charset, text).
        valueBytes = WspDecodeEncodedStringBytes(rest, type.name);
    } else if (isKeptParameter(token)) {
        IntegerOrText value;
        valueBytes = decodeIntegerOrText(rest, value);
        if (valueBytes)
            applyParameter(token, value, type);
    } else {
        valueBytes = skipWspValue(rest);
    }
    if (!valueBytes)
        return std::nullopt;
    return *tokenBytes + *valueBytes;
}

// Fills either mediaText or wellKnown, depending on the first byte, and callers test wellKnown to
// see which one they got.
std::optional<std::size_t> decodeMediaType(ByteView in, ContentTypeValue& type)
{
    if (in.empty())
        return std::nullopt;
    if (isText(in[0]))
        return WspDecodeTextString(in, type.mediaText);
    std::uint32_t code = 0;
    const auto consumed = WspDecodeInteger(in, code);
    if (consumed)
        type.wellKnown = code;
    return consumed;
}

} // namespace

// Measures a value without keeping it. A byte of 0x80 or more stands alone, text runs to its
// terminator, and otherwise a length leads: 0x03 and three bytes give 4.
std::optional<std::size_t> skipWspValue(ByteView in)
{
    if (in.empty())
        return std::nullopt;
    const std::uint8_t first = in[0];
    if (first >= 0x80)
        return 1;
    if (isText(first)) {
        QByteArray ignored;
        return WspDecodeTextString(in, ignored);
    }
    std::uint32_t length = 0;
    const auto lengthBytes = WspDecodeValueLength(in, length);
    // Comparing with the bytes that remain, instead of adding the two lengths, avoids a sum that
    // could wrap around.
    if (!lengthBytes || length > in.size() - *lengthBytes)
        return std::nullopt;
    return *lengthBytes + length;
}

// Returns the bytes taken by the whole value, or nullopt when the length or the media type cannot
// be read. For 0x03 0x83 0x81 0xEA the length is 3, the media type is number 3, the charset
// parameter gives 106, and the result is 4.
std::optional<std::size_t> decodeContentType(ByteView in, ContentTypeValue& type)
{
    if (in.empty())
        return std::nullopt;
    // Without a leading length there is no room for parameters, so the media type is the entire
    // value.
    if (in[0] >= 32)
        return decodeMediaType(in, type);
    std::uint32_t length = 0;
    const auto lengthBytes = WspDecodeValueLength(in, length);
    if (!lengthBytes || length > in.size() - *lengthBytes)
        return std::nullopt;
    // Parameters are read from this slice only, so none can reach into the header that follows.
    ByteView value = in.subspan(*lengthBytes, length);
    const auto mediaBytes = decodeMediaType(value, type);
    if (!mediaBytes)
        return std::nullopt;
    value = value.subspan(*mediaBytes);
    // A parameter cut by the value's end is dropped; the value's length still holds.
    while (!value.empty() && value[0] != kWspLengthQuote) {
        const auto parameterBytes
            = isText(value[0]) ? decodeUntypedParameter(value, type) : decodeTypedParameter(value, type);
        if (!parameterBytes)
            break;
        value = value.subspan(*parameterBytes);
    }
    // The declared length decides the result, not how far the loop got. Parameters applied before
    // a cut one are kept.
    return *lengthBytes + length;
}

} // namespace mms::internal
