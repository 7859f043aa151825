// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

#include <cstdint>
#include <vector>

// The user's choices for converting added media: one record for the whole run, loaded from the
// profile at start-up and written back at exit (composer/app/ConversionSettingsProfile.h). Sizes
// are bytes; the flags are 0 or 1. UI thread only.
struct ConversionSettings {
    std::int32_t audUseCurrent = 0;    // 1: convert sounds without asking first
    std::int32_t audUseMaxSize = 0;    // 1: a sound may take the whole remaining size
    std::int32_t audSizeLimit = 10240;
    std::int32_t imgUseCurrent = 0;    // 1: use these picture settings without asking
    std::int32_t imgShrink = 0;        // 1: reduce pictures larger than the target
    std::int32_t imgCompression = 75;  // JPEG quality, 1 to 100
    std::int32_t imgTargetIndex = 0;   // into ResolutionList(content class)
    QSize imageTarget{0, 0};           // what imgTargetIndex selects (not stored)
    std::int32_t vidUseCurrent = 0;    // 1: convert videos without asking first
    std::int32_t vidUseMaxSize = 0;    // 1: a video may take the whole remaining size
    std::int32_t vidResIndex = 0;      // 0: 128 x 96, other: 176 x 144
    std::int32_t vidSizeLimit = 51200;
    QSize videoSize{0, 0};             // what vidResIndex selects (not stored)

    // The record of the process.
    static ConversionSettings& Current();
};

// The content class of a message before one is chosen.
inline constexpr std::int32_t kNoContentClass = 65535;

// Target resolutions that the image page offers for a content class.
std::vector<QSize> ResolutionList(std::int32_t contentClass);
// Entry `index` of ResolutionList(contentClass); an empty size for an index outside it.
QSize ResolutionAt(std::int32_t contentClass, int index);
// The picture size of converted video for a resolution index.
QSize VideoTargetSize(int index);
