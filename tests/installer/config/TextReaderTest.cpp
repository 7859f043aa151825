// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/TextReader.h"

#include "tests/installer/config/Utf16Text.h"

#include <QStringList>

#include <gtest/gtest.h>

using configtest::utf16File;

namespace {

// Collects lines until ReadLine returns false. Since empty lines are skipped by the reader itself,
// they don't appear in the list either.
QStringList allLines(const ByteVector& data)
{
    CTextReader reader(data);
    QStringList lines;
    QString line;
    while (reader.ReadLine(line))
        lines.append(line);
    return lines;
}

} // namespace

TEST(TextReaderTest, SplitsLinesAtCarriageReturnAndLineFeed)
{
    // Long enough to show that a line isn't cut or split at some fixed buffer length.
    const QString longLine(5000, QLatin1Char('k'));
    const struct {
        const char* label;
        ByteVector data;
        // The lines ReadLine must give, without their line ends. In the texts a "\n" stands for CR
        // LF, because utf16File converts it.
        QStringList expected;
    } cases[] = {
        {"plain", utf16File(QStringLiteral("one\ntwo\n")), {QStringLiteral("one"), QStringLiteral("two")}},
        {"empty lines skipped", utf16File(QStringLiteral("\n\none\n\n\ntwo\n\n")), {QStringLiteral("one"), QStringLiteral("two")}},
        {"no line end at the end", utf16File(QStringLiteral("one\nlast")), {QStringLiteral("one"), QStringLiteral("last")}},
        {"long line read whole", utf16File(longLine + QStringLiteral("\nnext")), {longLine, QStringLiteral("next")}},
        {"non-ASCII", utf16File(QStringLiteral("Grüße ✓\n")), {QStringLiteral("Grüße ✓")}},
        {"only the mark", utf16File(QString()), {}},
        {"nothing at all", ByteVector{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(allLines(c.data), c.expected);
    }

    // A line feed without a carriage return belongs to the line; an odd last byte is dropped.
    ByteVector loneFeed = utf16File(QStringLiteral("a"));
    // These bytes go in behind utf16File, which would have put a CR before the line feed. They are
    // LF and 'b' as two UTF-16LE units, then half a unit.
    loneFeed.insert(loneFeed.end(), {'\n', 0, 'b', 0, 'z'});
    EXPECT_EQ(allLines(loneFeed), QStringList{QStringLiteral("a\nb")});
}

TEST(TextReaderTest, UnreadLineGivesTheSameLineAgain)
{
    const ByteVector data = utf16File(QStringLiteral("first\n\n[SECTION]\nafter\n"));
    CTextReader reader(data);
    QString line;
    ASSERT_TRUE(reader.ReadLine(line));
    // The second read passes over the empty line and gives the section heading.
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, QStringLiteral("[SECTION]"));
    // Stepping back returns to the start of the line last read, so a caller that meets the next
    // section's heading can leave it for whoever reads that section.
    reader.UnreadLine();
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, QStringLiteral("[SECTION]"));
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, QStringLiteral("after"));
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_EQ(line, QStringLiteral("after")) << "the end leaves the buffer alone";
}
