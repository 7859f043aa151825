// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lookups in filter strings and extension lists such as "*.wav;*.amr;" (engine filters and the
// document's extension lists).

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

// The extension of the file name in `path`, with its dot, lower-cased (".wav"); empty when the
// name has none.
QString lowerExtension(const QString& path);

// Whether `list` has an entry for `extension` (with its dot, any case). Whole entries are compared,
// so ".mp" does not match "*.mp3;", and an empty extension matches nothing.
bool listHasExtension(const QString& list, const QString& extension);

// The file patterns that an engine's format code stands for, in a video and an audio list.
struct FormatPatterns {
    std::int32_t code;
    const char* video; // "*.avi;"; empty for none
    const char* audio;
};

// Appends the patterns of each code that `table` knows to the two lists, then "*.mp3;" to the
// audio list unless code 6 (MP3) was among the codes. The lists may be the same string.
void AppendFormatPatterns(std::span<const FormatPatterns> table, const std::vector<std::int32_t>& codes,
                          QString& audioList, QString& videoList);
