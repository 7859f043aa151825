// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Fills "[n]" in a language text from an engine record text ("1: value 2: value ..."). Field n
// runs from "n: " to the next " n+1: " or the end, at most 260 characters, one trailing blank
// dropped. False (text unchanged) when the field is missing or empty; otherwise every "[n]",
// in either case, is replaced and the result cut at `size` characters.
bool FillMessageParameters(int n, QString& text, int size, const QString& fields);
