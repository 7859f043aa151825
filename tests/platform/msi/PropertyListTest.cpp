// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/PropertyList.h"

#include <gtest/gtest.h>

namespace {

// Feeds command lines to PropertyList::parse() and checks the resulting properties or the refusal.
// Valid lines stand in a table, each with one property to look up and its expected value, so a new
// case needs only a new row. SCOPED_TRACE names the row in a failure.
struct ValidCase {
    const char* name;
    const char16_t* commandLine;
    const char16_t* property;
    const char16_t* expected;
};

// Inside quotes, two quote marks stand for one and a single mark ends the value: "say ""hi"""
// gives say "hi", where the last of the three closing marks is the end.
const ValidCase kValid[] = {
    {"Plain", u"INSTALLDIR=/opt/x", u"INSTALLDIR", u"/opt/x"},
    {"Quoted", u" INSTALLDIR=\"/opt/my apps\" EXTUI=1", u"INSTALLDIR", u"/opt/my apps"},
    {"DoubledQuote", u"A=\"say \"\"hi\"\"\"", u"A", u"say \"hi\""},
    {"NameUpperCased", u"Transforms=\"1031.mst\"", u"TRANSFORMS", u"1031.mst"},
    {"LaterWins", u"A=1 A=2", u"A", u"2"},
    {"EmptyQuoted", u"A=\"\" B=2", u"A", u""},
    {"EqualsInValue", u"A=\"x=y\"", u"A", u"x=y"},
    {"LongOptionsNotCut", u"  P1=\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\" LAST=\"end value\"", u"LAST", u"end value"},
};

TEST(PropertyListTest, ParsesValidCommandLines)
{
    for (const ValidCase& c : kValid) {
        SCOPED_TRACE(c.name);
        const auto list = msi::PropertyList::parse(QString::fromUtf16(c.commandLine));
        ASSERT_TRUE(list.has_value());
        // Checked apart from the value, so that A="" counts as a property that is present and
        // empty.
        EXPECT_TRUE(list->contains(QString::fromUtf16(c.property)));
        EXPECT_EQ(list->value(QString::fromUtf16(c.property)), QString::fromUtf16(c.expected));
    }
}

TEST(PropertyListTest, RejectsMalformedCommandLines)
{
    // In order: no equals sign, no name, no closing quote, text right after the closing quote, a
    // name without a value before a valid pair, and a character not allowed in names.
    const char16_t* const invalid[] = {
        u"INSTALLDIR", u"=x", u"A=\"unterminated", u"A=\"x\"y", u"A B=1", u"A-B=1",
    };
    for (const char16_t* commandLine : invalid) {
        SCOPED_TRACE(QString::fromUtf16(commandLine).toStdString());
        EXPECT_FALSE(msi::PropertyList::parse(QString::fromUtf16(commandLine)).has_value());
    }
}

TEST(PropertyListTest, EmptyCommandLineHasNoProperties)
{
    const auto list = msi::PropertyList::parse(QStringLiteral("   "));
    // Blank input is a valid empty list and not a parse error.
    ASSERT_TRUE(list.has_value());
    EXPECT_TRUE(list->values().isEmpty());
}

} // namespace
