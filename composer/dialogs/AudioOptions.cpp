// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/AudioOptions.h"

#include "composer/dialogs/internal/DialogResources.h"
#include "message/smil/EditorCapability.h"
#include "platform/suite/DialogBuilder.h"

#include <QCheckBox>
#include <QSpinBox>

namespace {

constexpr SizeLimitPage::Ids kIds{186, CAudioOptions::kSpin, CAudioOptions::kUseMaxSize,
                                  CAudioOptions::kUseCurrent, 125};

} // namespace

CAudioOptions::CAudioOptions(QWidget* parent) : SizeLimitPage(kIds, parent) {}

void CAudioOptions::OnInitDialog()
{
    setControlText(*this, kGroup, dialogText(61266));
    setControlText(*this, kLabel, dialogText(61267));
    setControlText(*this, kUseMaxSize, dialogText(61337));
    setControlText(*this, kUseCurrent, dialogText(61268));
    SizeLimitPage::OnInitDialog();
}

void CAudioOptions::applyContentClass()
{
    // A text message holds no sound.
    if (CEditorCapability::Current().GetContentClass() != std::int32_t(ContentClass::Text))
        return;
    if (spin())
        spin()->setEnabled(false);
    if (QCheckBox* useMax = checkBox(kUseMaxSize))
        useMax->setEnabled(false);
}
