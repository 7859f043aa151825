// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/controller/LanguageCodes.h"

#include "installer/config/Configuration.h"

#include <QLocale>

#include <array>

namespace {

// Translates between LCIDs, language file codes and locale names by means of one table, and
// settles which language to use when the configuration does not offer the wanted one. Lookups by
// LCID go through find(), while LcidOfLocale() walks the table itself and depends on the order of
// its rows.
struct Language {
    std::uint32_t lcid;
    const char* code;
    const char* locale; // language, or language_COUNTRY
};

// Among rows that share a language, the first one serves countries without a row of their own:
// "en_AU" gives 2057 and "es_MX" gives 2058. Moving rows changes these results.
constexpr std::array<Language, 35> kLanguages{{
    {2057, "eng", "en_GB"},     {1036, "fre", "fr_FR"},    {1044, "nor", "nb_NO"},
    {1025, "ara", "ar"},        {3084, "fre-ca", "fr_CA"}, {1045, "pol", "pl"},
    {3076, "chi-hk", "zh_HK"},  {1031, "ger", "de"},       {2070, "por", "pt_PT"},
    {2052, "chi-sc", "zh_CN"},  {1032, "gre", "el"},       {1046, "por-br", "pt_BR"},
    {1028, "chi-tc", "zh_TW"},  {1037, "heb", "he"},       {1048, "rum", "ro"},
    {1029, "cze", "cs"},        {1038, "hun", "hu"},       {1049, "rus", "ru"},
    {1030, "dan", "da"},        {1057, "ind", "id"},       {1051, "slk", "sk"},
    {1043, "dut", "nl"},        {1040, "ita", "it"},       {1060, "slv", "sl"},
    {1033, "eng-us", "en_US"},  {1041, "jpn", "ja"},       {2058, "spa-co", "es_CO"},
    {1052, "tgl", "fil"},       {1086, "may", "ms"},       {1034, "spa", "es_ES"},
    {1035, "fin", "fi"},        {1053, "swe", "sv"},       {1054, "tha", "th"},
    {1055, "tur", "tr"},        {1066, "vie", "vi"},
}};

const Language* find(std::uint32_t lcid)
{
    for (const Language& language : kLanguages)
        if (language.lcid == lcid)
            return &language;
    return nullptr;
}

} // namespace

QString LanguageCode(std::uint32_t lcid)
{
    const Language* language = find(lcid);
    return language ? QString::fromLatin1(language->code) : QString();
}

bool IsRightToLeft(std::uint32_t lcid)
{
    return lcid == 1025 || lcid == 1037;
}

bool NeedsSystemFont(std::uint32_t lcid)
{
    switch (lcid) {
    case 1025: case 1028: case 1037: case 1054: case 1066: case 2052: case 3076:
        return true;
    default:
        return false;
    }
}

std::uint32_t LcidOfLocale(const QString& localeName)
{
    // Drops the encoding and the modifier, so "de_DE.UTF-8@euro" becomes "de_DE". The table holds
    // only "de", so this name matches by language and gives 1031.
    const QString name = localeName.section(u'.', 0, 0).section(u'@', 0, 0);
    const QString language = name.section(u'_', 0, 0);
    std::uint32_t byLanguage = 0;
    for (const Language& entry : kLanguages) {
        const QString locale = QString::fromLatin1(entry.locale);
        if (locale == name)
            return entry.lcid;
        // Remembers only the first row of the language and keeps looking, as an exact match may
        // follow: "pt_BR" passes the pt_PT row and still gives 1046.
        if (!byLanguage && locale.section(u'_', 0, 0) == language)
            byLanguage = entry.lcid;
    }
    return byLanguage;
}

std::uint32_t SystemUiLanguage()
{
    return LcidOfLocale(QLocale::system().name());
}

std::uint32_t OfferedLanguage(std::uint32_t candidate, const CConfiguration& configuration)
{
    std::uint32_t last = 0;
    std::uint32_t lcid = 0;
    // The loop has no step of its own; it relies on NextLanguage() to advance index and to return
    // false at the end.
    for (int index = 0; configuration.NextLanguage(index, lcid);) {
        if (lcid == candidate)
            return candidate;
        last = lcid;
    }
    // A default of 0 counts as not set. Without any languages, last is still 0.
    return configuration.GetDefaultLanguage() != 0 ? configuration.GetDefaultLanguage() : last;
}
