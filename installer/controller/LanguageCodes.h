// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

class CConfiguration;

// The installer's languages by LCID: the code of the language file "Installer_<code>.txt" and
// of the licence file, and the locale it stands for on this system.

// The code of an LCID; empty for one the installer has no files for.
QString LanguageCode(std::uint32_t lcid);
// Arabic and Hebrew.
bool IsRightToLeft(std::uint32_t lcid);
// Languages drawn with the system font instead of the installer's face.
bool NeedsSystemFont(std::uint32_t lcid);
// The LCID of the user's locale (LC_MESSAGES, LANG, ...): an exact match of language and
// country first, else the first entry of the language; 0 when none fits.
std::uint32_t SystemUiLanguage();
std::uint32_t LcidOfLocale(const QString& localeName);

// `candidate` when the configuration offers it; else its DefaultLanguage; else the last of
// its Languages (0 when it offers none).
std::uint32_t OfferedLanguage(std::uint32_t candidate, const CConfiguration& configuration);
