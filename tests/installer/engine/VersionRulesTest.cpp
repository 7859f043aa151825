// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/engine/VersionRules.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionRulesTest, ComparesTheFirstThreeNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;  // sign of b - a
    };
    const Case cases[] = {
        {"1.3.2.0", "1.3.2.9", 0},  // the fourth number does not count
        {"6.83.0.1", "6.83.0", 0},
        {"1.2", "1.10", 1},         // numbers, not text
        {"2.0.0", "1.9.9", -1},
        {"1..2", "1.0.2", 0},       // an empty run is 0
        {"", "0.0.0", 0},
        {"1.0.0", "1.0.1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected);
    }
}

} // namespace
