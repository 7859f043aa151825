// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/dialogs/SizeLimitPage.h"

#include <QSize>

// The options page for videos: picture size, size limit and whether to convert without asking.
class CVideoOptions : public SizeLimitPage {
    Q_OBJECT
public:
    enum Control {
        kPictureGroup = 1048, kSmall = 1049, kLarge = 1050, kSizeGroup = 1051, kLabel = 1052,
        kSpin = 1054, kUseMaxSize = 1086, kUseCurrent = 1089,
    };
    static constexpr unsigned kHelpContext = 2004;

    explicit CVideoOptions(QWidget* parent = nullptr);

    int resolutionIndex = -1; // 0: 128 x 96, 1: 176 x 144

    // The picture size of `index`.
    static QSize GetVideoSize(int index);

    void OnInitDialog() override;
    void OnOK() override;

protected:
    void applyContentClass() override;
};
