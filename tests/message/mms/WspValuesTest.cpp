// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/mms/WspValues.h"

#include "SampleMessage.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using mmstest::bytes;

using Encoder = std::size_t (*)(std::uint32_t, std::span<std::uint8_t>);
using Decoder = std::optional<std::size_t> (*)(ByteView, std::uint32_t&);

// One number and its exact bytes. The two function pointers let a single loop check the uintvar,
// value length and integer forms alike.
struct NumberCase {
    const char* name;
    Encoder encode;
    Decoder decode;
    std::uint32_t value;
    QByteArray encoded;
};

// Encodes into a buffer of `room` bytes and returns as many as the encoder says it wrote. The 0xAA
// filling makes a byte that was counted but not written show up, where a zero might pass as data.
// The default room of 8 exceeds the longest encoding in the table, which has 5 bytes.
QByteArray encodeToBytes(Encoder encode, std::uint32_t value, std::size_t room = 8)
{
    std::vector<std::uint8_t> out(room, 0xAA);
    const std::size_t written = encode(value, out);
    return QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(written));
}

TEST(WspValuesTest, NumbersEncodeAndDecodeByteExact)
{
    // A uintvar holds seven bits per byte, with the high bit set on all but the last: 128 is 1 *
    // 128 + 0, so 81 00. A value length up to 30 is one byte; from 31 on, 1F announces a uintvar,
    // so 200 = 1 * 128 + 72 becomes 1F 81 48. An integer up to 127 is one byte with the high bit
    // set, 106 = 0x6A giving EA; larger ones are a byte count and big-endian bytes.
    const NumberCase rows[] = {
        {"uintvar 0", WspEncodeUintvar, WspDecodeUintvar, 0, bytes({0x00})},
        {"uintvar 127", WspEncodeUintvar, WspDecodeUintvar, 127, bytes({0x7F})},
        {"uintvar 128", WspEncodeUintvar, WspDecodeUintvar, 128, bytes({0x81, 0x00})},
        {"uintvar 0x3FFF", WspEncodeUintvar, WspDecodeUintvar, 0x3FFF, bytes({0xFF, 0x7F})},
        {"uintvar max", WspEncodeUintvar, WspDecodeUintvar, 0xFFFFFFFF, bytes({0x8F, 0xFF, 0xFF, 0xFF, 0x7F})},
        {"length 30", WspEncodeValueLength, WspDecodeValueLength, 30, bytes({0x1E})},
        {"length 31", WspEncodeValueLength, WspDecodeValueLength, 31, bytes({0x1F, 0x1F})},
        {"length 200", WspEncodeValueLength, WspDecodeValueLength, 200, bytes({0x1F, 0x81, 0x48})},
        {"integer 0", WspEncodeInteger, WspDecodeInteger, 0, bytes({0x80})},
        {"integer 106", WspEncodeInteger, WspDecodeInteger, 106, bytes({0xEA})},
        {"integer 128", WspEncodeInteger, WspDecodeInteger, 128, bytes({0x01, 0x80})},
        {"integer 0x12345", WspEncodeInteger, WspDecodeInteger, 0x12345, bytes({0x03, 0x01, 0x23, 0x45})},
        {"integer max", WspEncodeInteger, WspDecodeInteger, 0xFFFFFFFF, bytes({0x04, 0xFF, 0xFF, 0xFF, 0xFF})},
    };
    for (const NumberCase& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(encodeToBytes(row.encode, row.value), row.encoded);
        std::uint32_t decoded = 0;
        // Decoders return the number of bytes consumed; the number itself comes back through the
        // reference.
        EXPECT_EQ(row.decode(asBytes(row.encoded), decoded), static_cast<std::size_t>(row.encoded.size()));
        EXPECT_EQ(decoded, row.value);
        // One byte short of the value is never read as a value.
        EXPECT_EQ(row.decode(asBytes(row.encoded.chopped(1)), decoded), std::nullopt);
        // Too little room writes nothing.
        EXPECT_EQ(encodeToBytes(row.encode, row.value, static_cast<std::size_t>(row.encoded.size() - 1)), QByteArray());
    }
}

TEST(WspValuesTest, UintvarWiderThan32BitsIsRefused)
{
    std::uint32_t value = 0;
    // Four groups of seven bits follow the first, so its 0x10 is shifted by 28 and gives 2^32, one
    // more than fits. The next line has six groups, which puts its leading 1 at bit 35.
    EXPECT_EQ(WspDecodeUintvar(asBytes(bytes({0x90, 0x80, 0x80, 0x80, 0x00})), value), std::nullopt);
    EXPECT_EQ(WspDecodeUintvar(asBytes(bytes({0x81, 0x80, 0x80, 0x80, 0x80, 0x00})), value), std::nullopt);
}

TEST(WspValuesTest, ValueLengthAndIntegerOddForms)
{
    // Starts at 99 so that the zero expected below must have been written by the decoder.
    std::uint32_t value = 99;
    // A result of 0 differs from nullopt: nothing was consumed because another kind of value
    // starts here, whereas nullopt means that the input broke off.
    EXPECT_EQ(WspDecodeValueLength(asBytes(bytes({0x20})), value), 0u) << "text is no value length";
    EXPECT_EQ(value, 0u);
    // A count byte of 0 is a long integer without any bytes: the count itself is consumed and the
    // value is 0.
    EXPECT_EQ(WspDecodeInteger(asBytes(bytes({0x00})), value), 1u);
    EXPECT_EQ(value, 0u);
    // A long integer wider than 32 bits is stepped over with value 0.
    EXPECT_EQ(WspDecodeInteger(asBytes(bytes({0x05, 1, 2, 3, 4, 5, 0xEE})), value), 6u);
    // The 6 bytes are the count and the five it announces. The trailing 0xEE stays unread, so
    // decoding can go on behind a number that does not fit.
    EXPECT_EQ(value, 0u);
}

TEST(WspValuesTest, EncodedStringsByteExact)
{
    // Twenty characters of three bytes make 60. With the charset byte, the 7F quote and the final
    // NUL that is 63 = 0x3F, which is above 30 and so needs the 1F form of the length.
    QByteArray chinese;
    QString chineseText;
    for (int i = 0; i < 20; ++i) {
        chineseText.append(QChar(0x4E2D));
        chinese.append("\xE4\xB8\xAD");
    }
    const struct {
        const char* name;
        QString text;
        QByteArray encoded;
    } rows[] = {
        {"ascii", u"abc"_qs, bytes({'a', 'b', 'c', 0})},
        {"ascii starting with 127", u"\x7f" "ab"_qs, bytes({0x7F, 0x7F, 'a', 'b', 0})},
        {"empty", QString(), bytes({0})},
        {"accented", u"\u00e9t\u00e9"_qs, bytes({0x08, 0xEA, 0x7F, 0xC3, 0xA9, 't', 0xC3, 0xA9, 0})},
        {"accent after ascii", u"a\u00e9"_qs, bytes({0x05, 0xEA, 'a', 0xC3, 0xA9, 0})},
        {"chinese 20 characters", chineseText, bytes({0x1F, 0x3F, 0xEA, 0x7F}) + chinese + bytes({0})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WspEncodeEncodedString(row.text), row.encoded);
        // The old content has to be replaced even when the encoded string is empty.
        QString decoded = u"stale"_qs;
        EXPECT_EQ(WspDecodeEncodedString(asBytes(row.encoded), decoded), static_cast<std::size_t>(row.encoded.size()));
        EXPECT_EQ(decoded, row.text);
    }
    // These three lines mark the limit of the quoting rule: 7F and E4 are quoted, 7E is not.
    EXPECT_EQ(WspEncodeTextString("\xE4x"), bytes({0x7F, 0xE4, 'x', 0}));
    EXPECT_EQ(WspEncodeTextString("\x7Fx"), bytes({0x7F, 0x7F, 'x', 0}));
    EXPECT_EQ(WspEncodeTextString("\x7Ex"), bytes({0x7E, 'x', 0}));
}

TEST(WspValuesTest, EncodedStringsInForeignCharsets)
{
    // The charset is an integer after the length: 84 is 4, and 02 03 F7 is the two-byte number
    // 0x03F7 = 1015, UTF-16. In the little-endian row the length 0A covers 3 charset bytes, the 7F
    // quote, the 2-byte mark and 4 bytes of text with its terminator.
    const struct {
        const char* name;
        QByteArray encoded;
        QString text;
        QByteArray rawBytes;
    } rows[] = {
        {"latin1", bytes({0x04, 0x84, 0xE4, 'x', 0}), u"\u00e4x"_qs, bytes({0xE4, 'x'})},
        {"us-ascii", bytes({0x04, 0x83, 'h', 'i', 0}), u"hi"_qs, "hi"},
        {"utf-16 with big-endian mark", bytes({0x09, 0x02, 0x03, 0xF7, 0xFE, 0xFF, 0x00, 'h', 0x00, 0x00}), u"h"_qs,
            bytes({0xFE, 0xFF})},
        {"utf-16 with little-endian mark", bytes({0x0A, 0x02, 0x03, 0xF7, 0x7F, 0xFF, 0xFE, 'h', 0x00, 0x00, 0x00}),
            u"h"_qs, bytes({0xFF, 0xFE, 'h'})},
        {"unknown charset read as ansi", bytes({0x04, 0x81, 0xE9, 'x', 0}), u"\u00e9x"_qs, bytes({0xE9, 'x'})},
        {"text string", bytes({'o', 'k', 0}), u"ok"_qs, "ok"},
        {"value length 0", bytes({0x00}), QString(), QByteArray()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QString text;
        EXPECT_EQ(WspDecodeEncodedString(asBytes(row.encoded), text), static_cast<std::size_t>(row.encoded.size()));
        EXPECT_EQ(text, row.text);
        QByteArray raw;
        // The raw form drops the length, charset and quote but converts nothing, and it ends at
        // the first zero byte. Big-endian "h" is 00 68, so only the mark FE FF is left of it,
        // while the little-endian row keeps FF FE 68.
        EXPECT_EQ(WspDecodeEncodedStringBytes(asBytes(row.encoded), raw), static_cast<std::size_t>(row.encoded.size()));
        EXPECT_EQ(raw, row.rawBytes);
    }
}

TEST(WspValuesTest, EncodedStringNeverReadsPastItsInput)
{
    const QByteArray cases[] = {
        bytes({0x05, 0xEA, 'a', 'b'}), // value length beyond the data
        bytes({'a', 'b', 'c'}), // text without NUL
        bytes({0x80, 0x81}), // token run without end
        bytes({0x1F, 0x90}), // uintvar length cut off
        QByteArray(),
    };
    for (const QByteArray& input : cases) {
        // The inputs have no names, so a failure is labelled with their hex bytes.
        SCOPED_TRACE(input.toHex().constData());
        QString text;
        EXPECT_EQ(WspDecodeEncodedString(asBytes(input), text), std::nullopt);
    }
    QString text = u"x"_qs;
    // Bytes with the high bit set are stepped over up to and including the first one without it,
    // here 03; the 'z' behind it is left alone.
    EXPECT_EQ(WspDecodeEncodedString(asBytes(bytes({0x81, 0x82, 0x03, 'z'})), text), 3u) << "no string, 3 bytes";
    EXPECT_TRUE(text.isEmpty());
}

TEST(WspValuesTest, CharsetParameter)
{
    // The parameter is the token 81 and then a charset integer, which is mapped to a code page: 91
    // is 17 and gives 932, and 02 07 EA is 0x07EA = 2026 and gives 10002. Any other token, such as
    // 85, consumes nothing.
    const struct {
        QByteArray input;
        std::size_t consumed;
        std::uint32_t codePage;
    } rows[] = {
        {bytes({0x81, 0x91}), 2, 932},
        {bytes({0x81, 0xEA}), 2, 65001},
        {bytes({0x81, 0x02, 0x07, 0xEA}), 4, 10002},
        {bytes({0x85, 0x91}), 0, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input.toHex().constData());
        // No mapped row yields 7, so finding it again in the last row shows that the output was
        // left untouched.
        std::uint32_t codePage = 7;
        EXPECT_EQ(WspDecodeCharsetParameter(asBytes(row.input), codePage), row.consumed);
        EXPECT_EQ(codePage, row.codePage);
    }
}

} // namespace
