// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the SilentMode setting shows. It names what is SHOWN: S splash, G language dialog,
// W welcome, L licence, R start and maintenance pages, P progress, F completion and
// interruption pages, E error alerts. Empty shows everything; "1" shows nothing.
struct SilentFlags {
    bool allSilent = false;
    bool splash = true;
    bool languageDialog = true;
    bool alerts = true;
    bool welcome = true;
    bool licence = true;
    bool start = true;
    bool maintenance = true;
    bool progress = true;
    bool completion = true;
    bool interruption = true;
};

SilentFlags ParseSilentMode(const QString& letters);
