// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Windows code-page numbers, kept because stored settings and the MMS charset table use them.
// Code page 0 names the system's "ANSI" code page, which on this system is always 1252.
inline constexpr std::uint32_t kCodePageSystem = 0;
inline constexpr std::uint32_t kAnsiCodePage = 1252;
inline constexpr std::uint32_t kCodePageShiftJis = 932;
inline constexpr std::uint32_t kCodePageUtf16Le = 1200;
inline constexpr std::uint32_t kCodePageMacBig5 = 10002;
inline constexpr std::uint32_t kCodePageLatin1 = 28591;
inline constexpr std::uint32_t kCodePageUtf8 = 65001;

// Maps an IANA character-set number (MIBenum) to a Windows code page.
// Returns true when the number is known; otherwise codePage becomes 0 (the ANSI code page).
bool CharsetToCodePage(std::uint32_t mib, std::uint32_t& codePage);
