// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/media/ConversionUi.h"

// The media converter's dialogs in the composer: the options sheet, the conversion progress
// dialog and the conversion messages of the application. UI thread only.
class ComposerConversionUi : public ConversionUi {
public:
    bool editSettings(Pages pages, std::uint32_t budget) override;
    std::unique_ptr<ConversionProgress>
    attachProgress(const std::shared_ptr<engines::IConverterEngine>& engine) override;
    void showError(int result) override;
};
