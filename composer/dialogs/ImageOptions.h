// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/controls/KavexPropertyPage.h"

#include <QSize>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;

// The options page for pictures: JPEG quality, whether to reduce larger pictures and to which
// resolution, and whether to convert without asking.
class CImageOptions : public CKavexPropertyPage {
    Q_OBJECT
public:
    enum Control {
        kGroup = 1071, kQualityLabel = 1064, kLow = 1065, kHigh = 1066, kShrink = 1067,
        kResolutionLabel = 1069, kResolutions = 1068, kQuality = 1061, kQualityValue = 1063,
        kUseCurrent = 1091,
    };
    static constexpr unsigned kHelpContext = 2006;

    explicit CImageOptions(QWidget* parent = nullptr);

    int quality = 75;
    int targetIndex = 0;
    bool shrink = false;
    bool useCurrent = false;

    // Entry `index` of the resolution list; false, with `size` untouched, outside the list or
    // before the page has been initialised.
    bool GetResolution(int index, QSize& size) const;

    void OnInitDialog() override;
    void OnOK() override;

private:
    QCheckBox* checkBox(int id) const;
    void onShrink();
    void showQuality(int value);

    QComboBox* m_resolutions = nullptr;
    QSlider* m_quality = nullptr;
    std::vector<QSize> m_list;
};
