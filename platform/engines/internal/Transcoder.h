// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace engines::internal {

// One conversion, copied from the engine's request when it starts.
struct TranscodeJob {
    QString inputPath;
    QString outputPath;          // final name, with ".3gp" or ".amr"
    bool video = true;           // 3GP with H.263 and AMR-NB; otherwise AMR-NB sound alone
    int width = 176;             // an H.263 picture size: 128x96, 176x144, 352x288, ...
    int height = 144;
    int frameRate = 10;
    std::int64_t videoBitRate = 57344;
    int keyFrameInterval = 30;
    int amrMode = 7;             // 0 (4.75 kbit/s) to 7 (12.2 kbit/s)
    std::uint64_t sizeLimit = 0; // bytes; 0 means none. The clip is cut to fit.
};

struct TranscodeOutcome {
    std::uint32_t result = 0;     // a ConversionResult
    std::uint32_t durationMs = 0; // of the output, on success
};

// code is kStepTotal, kStepProgress or kTotalChanged; value in ms of the input.
using TranscodeProgress = std::function<void(std::uint32_t code, std::uint32_t value)>;

// Converts synchronously. The output appears under its final name only when complete; a failure
// or a cancel (checked between packets) leaves no file behind.
TranscodeOutcome transcode(const TranscodeJob& job, const std::atomic<bool>& cancel,
                           const TranscodeProgress& progress);

// Whether width x height is a picture size that the H.263 encoder accepts.
bool isH263Size(int width, int height);

} // namespace engines::internal
