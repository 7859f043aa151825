// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/text/TextConversions.h"

#include "message/text/CodePages.h"

#include <gtest/gtest.h>

namespace {

// Pins the exact bytes and characters that the text conversions give for code pages, UTF-8,
// big-endian UTF-16 and buffers whose encoding has to be detected. The bytes helper builds inputs
// and expected results from plain numbers, so zeros and values above 0x7F can be written directly.
// The tables name their rows, and SCOPED_TRACE puts that name into a failure.
QByteArray bytes(std::initializer_list<unsigned char> list)
{
    QByteArray out;
    for (unsigned char b : list)
        out.append(static_cast<char>(b));
    return out;
}

TEST(TextConversionsTest, CodePagesRoundTrip)
{
    // Each row is checked in both directions, so its text must be composed already and have an
    // exact form in its code page. For ucs2 the low byte comes first: U+4E2D is stored as 2D 4E.
    const struct {
        const char* name;
        std::uint32_t codePage;
        QString text;
        QByteArray encoded;
    } rows[] = {
        {"ansi", kCodePageSystem, u"caf\u00e9 \u20ac"_qs, bytes({'c', 'a', 'f', 0xE9, ' ', 0x80})},
        {"latin1", 28591, u"\u00e4\u00f6"_qs, bytes({0xE4, 0xF6})},
        {"latin2", 28592, u"\u0141\u00f3d\u017a"_qs, bytes({0xA3, 0xF3, 'd', 0xBC})},
        {"greek", 28597, u"\u03a9"_qs, bytes({0xD9})},
        {"shiftjis", kCodePageShiftJis, u"\u65e5\u672c"_qs, bytes({0x93, 0xFA, 0x96, 0x7B})},
        {"big5", kCodePageMacBig5, u"\u4e2d"_qs, bytes({0xA4, 0xA4})},
        {"utf8", kCodePageUtf8, u"\u00e9\u4e2d"_qs, bytes({0xC3, 0xA9, 0xE4, 0xB8, 0xAD})},
        {"ucs2", kCodePageUtf16Le, u"A\u4e2d"_qs, bytes({'A', 0, 0x2D, 0x4E})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WideToMultiByteString(row.text, row.codePage), row.encoded);
        EXPECT_EQ(MultiByteToWideString(row.encoded, row.codePage), row.text);
    }
}

TEST(TextConversionsTest, UnmappableCharacterBecomesQuestionMark)
{
    EXPECT_EQ(WideToMultiByteString(u"a\u4e2db"_qs, kCodePageSystem), QByteArray("a?b"));
}

TEST(TextConversionsTest, DecomposedTextIsComposedBeforeConversion)
{
    // e followed by a combining acute accent: one character in the ANSI code page.
    EXPECT_EQ(WideToMultiByteString(u"e\u0301"_qs, kCodePageSystem), bytes({0xE9}));
}

TEST(TextConversionsTest, UnknownCodePageGivesEmptyResult)
{
    // Both directions report an unknown page by an empty result and do not fall back to another
    // page.
    EXPECT_TRUE(WideToMultiByteString(u"abc"_qs, 4242424).isEmpty());
    EXPECT_TRUE(MultiByteToWideString("abc", 4242424).isEmpty());
}

TEST(TextConversionsTest, Utf8KeepsByteOrderMarkAsCharacter)
{
    // EF BB BF is U+FEFF in UTF-8, so a caller that wants no mark has to remove it after the
    // conversion.
    EXPECT_EQ(Utf8ToWide(bytes({0xEF, 0xBB, 0xBF, 'h', 'i'})), u"\ufeffhi"_qs);
    EXPECT_EQ(WideToUtf8(u"h\u00e9"_qs), bytes({'h', 0xC3, 0xA9}));
}

TEST(TextConversionsTest, BigEndianSkipsMarkAndStopsAtNulOrOddByte)
{
    EXPECT_EQ(Utf16BigEndianToWide(bytes({0xFE, 0xFF, 0x00, 'A', 0x4E, 0x2D})), u"A\u4e2d"_qs);
    // The pair 00 00 ends the text, so the B behind it is never reached.
    EXPECT_EQ(Utf16BigEndianToWide(bytes({0x00, 'A', 0x00, 0x00, 0x00, 'B'})), u"A"_qs);
    EXPECT_EQ(Utf16BigEndianToWide(bytes({0x00, 'A', 0x00})), u"A"_qs);
}

TEST(TextConversionsTest, DecodeTextBufferChoosesEncoding)
{
    // A 0xFF byte rules out UTF-8 unless a zero ends the text first: a, 0, FF, b gives "a", while
    // a, FF, b gives nothing. The optional keeps "no text" apart from an empty string.
    const struct {
        const char* name;
        QByteArray input;
        std::optional<QString> text;
    } rows[] = {
        {"utf8", bytes({'h', 0xC3, 0xA9}), u"h\u00e9"_qs},
        {"utf8 up to first zero", bytes({'a', 0, 0xFF, 'b'}), u"a"_qs},
        {"little endian", bytes({0xFF, 0xFE, 'h', 0, 'i', 0}), u"hi"_qs},
        {"little endian odd length", bytes({0xFF, 0xFE, 'h', 0, 'i'}), u"h"_qs},
        {"little endian up to nul", bytes({0xFF, 0xFE, 'h', 0, 0, 0, 'i', 0}), u"h"_qs},
        {"big endian", bytes({0xFE, 0xFF, 0, 'h', 0, 'i'}), u"hi"_qs},
        {"mark alone", bytes({0xFF, 0xFE}), std::nullopt},
        {"0xFF without mark", bytes({'a', 0xFF, 'b'}), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DecodeTextBuffer(row.input), row.text);
    }
}

} // namespace
