// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/text/CodePages.h"

#include <gtest/gtest.h>

namespace {

// Checks both outcomes of CharsetToCodePage: a listed charset number must give true with its exact
// code page, and an unlisted one false with the system code page. The output starts at 12345,
// which no case expects, so a call that leaves it untouched is noticed.
TEST(CodePagesTest, MapsEveryKnownCharset)
{
    const struct {
        std::uint32_t mib;
        std::uint32_t codePage;
    } rows[] = {
        {3, 0}, {4, 28591}, {5, 28592}, {6, 28593}, {7, 28594}, {8, 28595}, {9, 28596}, {10, 28597},
        {11, 28598}, {12, 28599}, {17, 932}, {106, 65001}, {128, 0}, {1000, 1200}, {2026, 10002},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mib);
        std::uint32_t codePage = 12345;
        EXPECT_TRUE(CharsetToCodePage(row.mib, codePage));
        EXPECT_EQ(codePage, row.codePage);
    }
}

TEST(CodePagesTest, UnknownCharsetGivesAnsiAndFalse)
{
    // Several values sit just beside listed numbers, such as 2 before 3, 13 after 12 and 107 after
    // 106.
    for (std::uint32_t mib : {0u, 1u, 2u, 13u, 107u, 1015u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(mib);
        std::uint32_t codePage = 12345;
        EXPECT_FALSE(CharsetToCodePage(mib, codePage));
        EXPECT_EQ(codePage, kCodePageSystem);
    }
}

} // namespace
