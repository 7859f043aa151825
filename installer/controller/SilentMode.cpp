// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/controller/SilentMode.h"

// Turns the setting's letters into flags; once a letter is given, the pages not named are hidden,
// so "WP" shows only welcome and progress.
SilentFlags ParseSilentMode(const QString& letters)
{
    SilentFlags flags;
    if (letters.isEmpty())
        return flags;
    // Only the exact text "1" sets allSilent. Letters are case-sensitive.
    const bool all = letters == QLatin1String("1");
    auto shows = [&](char letter) { return !all && letters.contains(QLatin1Char(letter)); };
    flags.allSilent = all;
    flags.splash = shows('S');
    flags.languageDialog = shows('G');
    flags.alerts = shows('E');
    flags.welcome = shows('W');
    flags.licence = shows('L');
    flags.start = shows('R');
    flags.maintenance = shows('R');
    flags.progress = shows('P');
    flags.completion = shows('F');
    flags.interruption = shows('F');
    return flags;
}
