// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

namespace engines {
class IConverterEngine;
}

// One showing of the conversion progress: attached to the engine before the conversion starts,
// so that no notification is lost, and run once it has started.
class ConversionProgress {
public:
    virtual ~ConversionProgress() = default;

    // Shows the progress until the conversion ends or is cancelled; true when it completed with
    // result 0.
    virtual bool run() = 0;
    // The completion's result (engines::ConversionResult) and its second value (the output's
    // duration in ms after result 0).
    virtual std::uint32_t result() const = 0;
    virtual std::uint32_t completionValue() const = 0;
};

// What the media converter shows the user. The composer implements it with the options sheet,
// the progress dialog and its message boxes; tests with fakes. UI thread only.
class ConversionUi {
public:
    struct Pages {
        bool audio = false;
        bool image = false;
        bool video = false;
    };

    virtual ~ConversionUi() = default;

    // The options sheet with `pages`; `budget` is the message's remaining size in bytes. True
    // when the user accepted it, which has updated ConversionSettings::Current().
    virtual bool editSettings(Pages pages, std::uint32_t budget) = 0;
    // A progress display attached to `engine`; null when none can be made.
    virtual std::unique_ptr<ConversionProgress>
    attachProgress(const std::shared_ptr<engines::IConverterEngine>& engine) = 0;
    // Tells the user why `Convert` gave `result` (a MediaConvertResult or an engine code).
    virtual void showError(int result) = 0;
};
