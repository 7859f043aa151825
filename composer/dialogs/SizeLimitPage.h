// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/controls/KavexPropertyPage.h"

#include <cstdint>

class QCheckBox;
class QSpinBox;

// What the audio and video pages share: a size limit in KB from 1 to the message's remaining
// size, a switch to use all of that size instead, and a switch to convert without asking.
class SizeLimitPage : public CKavexPropertyPage {
    Q_OBJECT
public:
    struct Ids {
        std::uint32_t dialogTemplate;
        int spin;
        int useMaxSize;
        int useCurrent;
        std::uint32_t badSizeText; // shown when the size cannot be read
        unsigned helpContext;
    };

    int maximumKb = 0;
    int limitKb = 0;
    bool useMaxSize = false;
    bool useCurrent = false;

    QSpinBox* spin() const { return m_spin; }

    void OnInitDialog() override;
    bool OnKillActive() override;
    void OnOK() override;

protected:
    SizeLimitPage(const Ids& ids, QWidget* parent);

    QCheckBox* checkBox(int id) const;
    // Disables what the content class does not allow.
    virtual void applyContentClass() = 0;

private:
    void onUseMaxSize();
    void readChecks();

    Ids m_ids;
    QSpinBox* m_spin = nullptr;
    bool m_roomForAny = true;
};
