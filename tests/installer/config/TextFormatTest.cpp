// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/TextFormat.h"

#include <gtest/gtest.h>

TEST(TextFormat, FillsPlaceholdersInOrderWithoutInterpretingThem)
{
    struct Case {
        const char* pattern;
        QStringList arguments;
        const char* expected;
    };
    const Case cases[] = {
        {"Installing %s", {QStringLiteral("Zintro")}, "Installing Zintro"},
        {"Step %s/%s", {QStringLiteral("2"), QStringLiteral("5")}, "Step 2/5"},
        {"%s %% ( %s MB / %s MB )", {QStringLiteral("40"), QStringLiteral("2"), QStringLiteral("5")},
         "40 % ( 2 MB / 5 MB )"},
        {"Space %d MB", {QStringLiteral("30")}, "Space 30 MB"},
        {"Missing %s and %s", {QStringLiteral("one")}, "Missing one and "},
        // A language file asking for more than it is given, or for printf's dangerous forms,
        // gets text, never memory.
        {"%n%x%p %1 [2] %", {}, "%n%x%p %1 [2] %"},
        {"%s", {QStringLiteral("%s%n")}, "%s%n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatText(QString::fromUtf8(c.pattern), c.arguments), QString::fromUtf8(c.expected));
    }
}
