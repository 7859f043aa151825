// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/dialogs/SizeLimitPage.h"

// The options page for sounds: their size limit and whether to convert without asking.
class CAudioOptions : public SizeLimitPage {
    Q_OBJECT
public:
    enum Control { kGroup = 1057, kLabel = 1070, kSpin = 1058, kUseMaxSize = 1085, kUseCurrent = 1090 };
    static constexpr unsigned kHelpContext = 2005;

    explicit CAudioOptions(QWidget* parent = nullptr);

    void OnInitDialog() override;

protected:
    void applyContentClass() override;
};
