// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/text/CodePages.h"

#include <array>

namespace {

// Finds a character-set number by scanning a small fixed table; 106, for instance, gives code page
// 65001.
struct CharsetRow {
    std::uint32_t mib;
    std::uint32_t codePage;
};

constexpr std::array<CharsetRow, 15> kCharsets{{
    {3, kCodePageSystem}, // US-ASCII: any ANSI code page holds it
    {4, kCodePageLatin1},
    {5, 28592},
    {6, 28593},
    {7, 28594},
    {8, 28595},
    {9, 28596},
    {10, 28597},
    {11, 28598},
    {12, 28599},
    {17, kCodePageShiftJis},
    {106, kCodePageUtf8},
    {128, kCodePageSystem}, // "any character set"
    {1000, kCodePageUtf16Le}, // ISO-10646-UCS-2
    {2026, kCodePageMacBig5},
}};

} // namespace

bool CharsetToCodePage(std::uint32_t mib, std::uint32_t& codePage)
{
    for (const CharsetRow& row : kCharsets) {
        if (row.mib == mib) {
            codePage = row.codePage;
            return true;
        }
    }
    // An unknown number gives the same 0 as rows 3 and 128, so only the return value tells them
    // apart.
    codePage = kCodePageSystem;
    return false;
}
