// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/mms/WspValues.h"

#include "message/text/CodePages.h"
#include "message/text/TextConversions.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::uint32_t kMibUtf16 = 1015;
constexpr std::uint32_t kMibUcs2 = 1000;

bool startsWithQuote(ByteView text)
{
    return !text.empty() && text[0] == kWspQuote;
}

// Bytes before the first NUL; nullopt when there is none.
std::optional<std::size_t> nulTerminatedLength(ByteView in)
{
    const auto nul = std::find(in.begin(), in.end(), std::uint8_t{0});
    if (nul == in.end())
        return std::nullopt;
    return static_cast<std::size_t>(nul - in.begin());
}

// Characters of these sets can contain zero bytes, so their text must not be cut at the first NUL
// as 8-bit text is.
bool isUtf16(std::uint32_t mib)
{
    return mib == kMibUtf16 || mib == kMibUcs2;
}

// The text of a value-length encoded string: the bytes behind the charset, up to a NUL or the end
// of the value.
ByteView charsetTextBytes(ByteView text)
{
    // A missing NUL is accepted here, unlike in a plain text string, because the value length
    // already bounds the text.
    if (startsWithQuote(text))
        text = text.subspan(1);
    const auto nul = std::find(text.begin(), text.end(), std::uint8_t{0});
    return text.first(static_cast<std::size_t>(nul - text.begin()));
}

QString utf16Text(ByteView text)
{
    // A writer may quote the byte-order mark like any text starting with 127 or more.
    if (text.size() >= 2 && text[0] == kWspQuote && text[1] >= 0x80)
        text = text.subspan(1);
    const bool marked = text.size() >= 2
        && ((text[0] == 0xFF && text[1] == 0xFE) || (text[0] == 0xFE && text[1] == 0xFF));
    // The mark stays in front of the bytes handed to DecodeTextBuffer; text it cannot decode
    // becomes an empty string.
    if (marked)
        return DecodeTextBuffer(asByteArrayView(text)).value_or(QString());
    return Utf16BigEndianToWide(asByteArrayView(text)); // network order when unmarked
}

// `consumed` covers the whole value, with its length, charset, quote and NUL, so a caller can step
// to the next field even when there is no text.
struct EncodedStringParts {
    std::size_t consumed = 0;
    bool hasText = false;
    bool hasCharset = false;
    std::uint32_t mib = 0;
    ByteView text; // after the charset, up to the end of the value
};

// Picks the form by the first byte: 0 is an empty string, 1 to 31 a value length with charset and
// text, 32 to 127 plain text, and 128 or more no string at all. Both encoded-string decoders go
// through here, so they consume the same bytes for the same value.
std::optional<EncodedStringParts> splitEncodedString(ByteView in)
{
    if (in.empty())
        return std::nullopt;
    EncodedStringParts parts;
    const std::uint8_t first = in[0];
    if (first == 0) {
        parts.consumed = 1;
        return parts;
    }
    if (first <= kWspLengthQuote) {
        std::uint32_t length = 0;
        const auto lengthBytes = WspDecodeValueLength(in, length);
        // Subtracting avoids a sum that could wrap; the length bytes were read from `in`, so the
        // difference cannot go below zero.
        if (!lengthBytes || length > in.size() - *lengthBytes)
            return std::nullopt;
        parts.consumed = *lengthBytes + length;
        // Reached by 0x1F 0x00, a quoted length of zero: two bytes are consumed and there is no
        // charset to read.
        if (length == 0)
            return parts;
        const ByteView value = in.subspan(*lengthBytes, length);
        // For 04 EA 48 69 00 the length is 4, the charset 0xEA - 0x80 = 106 and the text 48 69 00,
        // which is "Hi" and its NUL; 5 bytes are consumed.
        const auto charsetBytes = WspDecodeInteger(value, parts.mib);
        if (!charsetBytes)
            return std::nullopt;
        parts.hasText = true;
        parts.hasCharset = true;
        parts.text = value.subspan(*charsetBytes);
        return parts;
    }
    if (first < 0x80) {
        const auto length = nulTerminatedLength(in);
        if (!length)
            return std::nullopt;
        // The extra byte is the NUL, which is consumed but is not part of the text.
        parts.consumed = *length + 1;
        parts.hasText = true;
        parts.text = in.first(*length);
        if (startsWithQuote(parts.text))
            parts.text = parts.text.subspan(1);
        return parts;
    }
    // Not a string: a run of bytes with bit 7 set and the first without.
    const auto end = std::find_if(in.begin(), in.end(), [](std::uint8_t b) { return b < 0x80; });
    if (end == in.end())
        return std::nullopt;
    // The byte that ends the run belongs to the value: 80 81 05 consumes 3.
    parts.consumed = static_cast<std::size_t>(end - in.begin()) + 1;
    return parts;
}

} // namespace

// Collects 7-bit groups from the low end, then writes them in reverse with bit 7 set on all but
// the last: 300 gives the groups 2C, 02 and the bytes 82 2C. The loop tests at its end so that 0
// still yields one byte.
std::size_t WspEncodeUintvar(std::uint32_t value, std::span<std::uint8_t> out)
{
    std::array<std::uint8_t, kMaxUintvarBytes> groups{};
    std::size_t count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    // Tested before the first write, so a buffer that is too small stays untouched.
    if (count > out.size())
        return 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t continuation = i + 1 < count ? 0x80 : 0x00;
        out[i] = groups[count - 1 - i] | continuation;
    }
    return count;
}

// Lengths up to 30 are the byte itself; from 31 on, the length quote and a uintvar follow. 30 is
// 1E, 31 is 1F 1F and 200 is 1F 81 48.
std::size_t WspEncodeValueLength(std::uint32_t length, std::span<std::uint8_t> out)
{
    if (out.empty())
        return 0;
    if (length < kWspLengthQuote) {
        out[0] = static_cast<std::uint8_t>(length);
        return 1;
    }
    const std::size_t uintvarBytes = WspEncodeUintvar(length, out.subspan(1));
    if (uintvarBytes == 0)
        return 0;
    out[0] = kWspLengthQuote;
    return 1 + uintvarBytes;
}

// Values below 128 take one byte with the flag: 100 is E4. Larger ones are a byte count and the
// bytes from the highest down, without leading zeros: 1000 is 02 03 E8.
std::size_t WspEncodeInteger(std::uint32_t value, std::span<std::uint8_t> out)
{
    if (out.empty())
        return 0;
    if (value < 0x80) {
        out[0] = static_cast<std::uint8_t>(value | kWspShortIntegerFlag);
        return 1;
    }
    std::size_t count = kMaxLongIntegerBytes;
    // Ends at a count of 1 at the latest, because the value is at least 0x80 here; a zero would
    // never stop it.
    while ((value >> ((count - 1) * 8)) == 0)
        --count;
    if (count + 1 > out.size())
        return 0;
    out[0] = static_cast<std::uint8_t>(count);
    for (std::size_t i = 0; i < count; ++i)
        out[1 + i] = static_cast<std::uint8_t>(value >> ((count - 1 - i) * 8));
    return count + 1;
}

void appendWspUintvar(QByteArray& out, std::uint32_t value)
{
    // Five groups of 7 bits hold any 32-bit value, so the encoder cannot run out of room and
    // return 0.
    std::array<std::uint8_t, kMaxUintvarBytes> bytes{};
    const std::size_t count = WspEncodeUintvar(value, bytes);
    out.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(count));
}

bool appendWspValueLength(QByteArray& out, qsizetype length)
{
    if (length < 0 || static_cast<std::uint64_t>(length) > UINT32_MAX)
        return false;
    std::array<std::uint8_t, 1 + kMaxUintvarBytes> bytes{};
    const std::size_t count = WspEncodeValueLength(static_cast<std::uint32_t>(length), bytes);
    out.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(count));
    return true;
}

QByteArray WspEncodeTextString(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() + 2);
    if (!text.isEmpty() && static_cast<std::uint8_t>(text[0]) >= kWspQuote)
        out.append(static_cast<char>(kWspQuote));
    out.append(text.data(), text.size());
    out.append('\0');
    return out;
}

QByteArray WspEncodeEncodedString(const QString& text)
{
    const QByteArray utf8 = WideToUtf8(text);
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    // A first character of 127 passes as well; WspEncodeTextString puts the quote before it.
    if (ascii && (text.isEmpty() || text.front().unicode() >= 0x20))
        return WspEncodeTextString(utf8);
    return WspEncodeCharsetText(utf8);
}

QByteArray WspEncodeCharsetText(QByteArrayView utf8)
{
    const QByteArray string = WspEncodeTextString(utf8);
    QByteArray out;
    // The added 1 is the charset byte. UTF-8 C3 A9 becomes 7F C3 A9 00 as a text string, so the
    // length is 5 and the result 05 EA 7F C3 A9 00.
    if (!appendWspValueLength(out, string.size() + 1))
        return {};
    appendWspByte(out, kWspCharsetUtf8);
    out.append(string);
    return out;
}

std::optional<std::size_t> WspDecodeUintvar(ByteView in, std::uint32_t& value)
{
    // Five groups can carry 35 bits, so they are gathered in 64 and a value over 32 bits is
    // refused instead of being cut. `value` is written only on success.
    std::uint64_t gathered = 0;
    for (std::size_t i = 0; i < in.size() && i < kMaxUintvarBytes; ++i) {
        gathered = (gathered << 7) | (in[i] & 0x7F);
        if ((in[i] & 0x80) == 0) {
            if (gathered > UINT32_MAX)
                return std::nullopt;
            value = static_cast<std::uint32_t>(gathered);
            return i + 1;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> WspDecodeValueLength(ByteView in, std::uint32_t& value)
{
    value = 0;
    if (in.empty())
        return std::nullopt;
    if (in[0] < kWspLengthQuote) {
        value = in[0];
        return 1;
    }
    // Returning 0 means "no length here", which is distinct from the failure of a truncated one;
    // lengthValue relies on the difference to refuse such input.
    if (in[0] > kWspLengthQuote)
        return 0;
    const auto uintvarBytes = WspDecodeUintvar(in.subspan(1), value);
    if (!uintvarBytes)
        return std::nullopt;
    return 1 + *uintvarBytes;
}

std::optional<std::size_t> WspDecodeInteger(ByteView in, std::uint32_t& value)
{
    value = 0;
    if (in.empty())
        return std::nullopt;
    const std::uint8_t first = in[0];
    if (first >= 0x80) {
        value = first - 0x80u;
        return 1;
    }
    const std::size_t count = first;
    // The count byte itself is part of `in`, so count + 1 bytes must be there. A count of 0 is
    // valid and gives the value 0.
    if (count >= in.size())
        return std::nullopt;
    if (count <= kMaxLongIntegerBytes) {
        for (std::size_t i = 1; i <= count; ++i)
            value = (value << 8) | in[i];
    }
    // An oversized integer is still stepped over in full, so the next field is read from the right
    // place.
    return count + 1;
}

std::optional<std::size_t> WspDecodeTextString(ByteView in, QByteArray& bytes)
{
    const auto length = nulTerminatedLength(in);
    if (!length)
        return std::nullopt;
    ByteView text = in.first(*length);
    if (startsWithQuote(text))
        text = text.subspan(1);
    bytes = asByteArrayView(text).toByteArray();
    return *length + 1;
}

QString WspDecodeCharsetText(ByteView text, std::uint32_t mib)
{
    if (isUtf16(mib))
        return utf16Text(text);
    std::uint32_t codePage = kCodePageSystem;
    CharsetToCodePage(mib, codePage); // an unknown set is read as ANSI
    return MultiByteToWideString(asByteArrayView(charsetTextBytes(text)), codePage);
}

// Plain text carries no charset and is read in the system code page. On failure `text` keeps its
// earlier content, since it is cleared only after the split succeeded.
std::optional<std::size_t> WspDecodeEncodedString(ByteView in, QString& text)
{
    const auto parts = splitEncodedString(in);
    if (!parts)
        return std::nullopt;
    text.clear();
    if (parts->hasCharset)
        text = WspDecodeCharsetText(parts->text, parts->mib);
    else if (parts->hasText)
        text = MultiByteToWideString(asByteArrayView(parts->text), kCodePageSystem);
    return parts->consumed;
}

std::optional<std::size_t> WspDecodeEncodedStringBytes(ByteView in, QByteArray& bytes)
{
    const auto parts = splitEncodedString(in);
    if (!parts)
        return std::nullopt;
    bytes.clear();
    if (parts->hasText)
        bytes = asByteArrayView(parts->hasCharset ? charsetTextBytes(parts->text) : parts->text).toByteArray();
    return parts->consumed;
}

std::optional<std::size_t> WspDecodeCharsetParameter(ByteView in, std::uint32_t& codePage)
{
    if (in.empty())
        return std::nullopt;
    // Consuming 0 leaves `codePage` alone, so the caller can try the same bytes as another
    // parameter.
    if (in[0] != kWspCharsetParameter)
        return 0;
    std::uint32_t mib = 0;
    const auto integerBytes = WspDecodeInteger(in.subspan(1), mib);
    if (!integerBytes)
        return std::nullopt;
    CharsetToCodePage(mib, codePage);
    return 1 + *integerBytes;
}
