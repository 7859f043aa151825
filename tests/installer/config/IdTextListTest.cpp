// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/IdTextList.h"

#include "tests/installer/config/Utf16Text.h"

#include <gtest/gtest.h>

// Checks how lists of numbered texts are parsed, first line by line and then as a whole encoded
// file. A line gives an entry only if it starts with a number that fits 32 bits and some text is
// left once the separating white space and one quote at either end are gone. The list parser skips
// other lines.
TEST(IdTextList, LineFormats)
{
    struct Case {
        const char* name;
        const char16_t* line;
        // No value means that the line must be refused, and text is then null and not read.
        std::optional<std::uint32_t> id;
        const char16_t* text;
    };
    // 4294967295 is the largest 32-bit id, so one more is refused and not wrapped to 0.
    const Case cases[] = {
        {"tab and quoted text", u"20104\t\"Cancel\"", 20104, u"Cancel"},
        {"blanks and unquoted text", u"20106   Continue to the next step", 20106, u"Continue to the next step"},
        {"tab then blank", u"752\t alertbox_bg_upper.png", 752, u"alertbox_bg_upper.png"},
        {"placeholders stay", u"20249\t\"%s %% ( %s MB / %s MB )\"", 20249, u"%s %% ( %s MB / %s MB )"},
        {"one quote each side only", u"7 \"\"quoted\"\"", 7, u"\"quoted\""},
        {"leading quote only", u"8 \"open", 8, u"open"},
        {"inner blanks kept", u"9\tA  B\t", 9, u"A  B\t"},
        {"no white space", u"10text", 10, u"text"},
        {"comment", u"// 20104 Cancel", std::nullopt, nullptr},
        {"leading blank", u" 20104 Cancel", std::nullopt, nullptr},
        {"empty text", u"20104\t", std::nullopt, nullptr},
        {"empty quotes", u"20104\t\"\"", std::nullopt, nullptr},
        {"id past 32 bits", u"4294967296 big", std::nullopt, nullptr},
        {"largest id", u"4294967295 big", 4294967295u, u"big"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<IdTextEntry> entry = parseIdTextLine(QString::fromUtf16(c.line));
        // Once this holds, an entry implies an expected id, so dereferencing c.id below is valid.
        ASSERT_EQ(entry.has_value(), c.id.has_value());
        if (entry) {
            EXPECT_EQ(entry->id, *c.id);
            EXPECT_EQ(entry->text, QString::fromUtf16(c.text));
        }
    }
}

TEST(IdTextList, FirstEntryWinsAndEmptyLinesAreSkipped)
{
    // Four lines carry an entry, but 20111 occurs twice, which leaves three.
    const ByteVector file = configtest::utf16File(QStringLiteral(
        "// Texts\n\n20111\t\"OK\"\n20111\t\"Second\"\n20104 \t\"Cancel\"\n\n1708\tFailed"));
    const std::map<std::uint32_t, QString> entries = parseIdTextList(file);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.at(20111), QStringLiteral("OK"));
    EXPECT_EQ(entries.at(20104), QStringLiteral("Cancel"));
    EXPECT_EQ(entries.at(1708), QStringLiteral("Failed")) << "the last line has no line end";
}
