// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/AudioOptions.h"

#include "composer/dialogs/internal/DialogResources.h"
#include "message/smil/EditorCapability.h"
#include "platform/suite/DialogBuilder.h"

#include <QCheckBox>
#include <QSpinBox>

namespace {

// Supplies the sound page's resource and control ids to the shared size limit page, which does the
// rest. The page adds its own labels and locks the limit controls when the message is of the text
// class.
constexpr SizeLimitPage::Ids kIds{186, CAudioOptions::kSpin, CAudioOptions::kUseMaxSize,
                                  CAudioOptions::kUseCurrent, 125, CAudioOptions::kHelpContext};

} // namespace

CAudioOptions::CAudioOptions(QWidget* parent) : SizeLimitPage(kIds, parent) {}

void CAudioOptions::OnInitDialog()
{
    // The labels are set before the base class initialises the page.
    setControlTexts(*this, {{kGroup, 61266}, {kLabel, 61267}, {kUseMaxSize, 61337}, {kUseCurrent, 61268}});
    SizeLimitPage::OnInitDialog();
}

void CAudioOptions::applyContentClass()
{
    // A text message holds no sound.
    if (CEditorCapability::Current().GetContentClass() != std::int32_t(ContentClass::Text))
        return;
    if (spin())
        spin()->setEnabled(false);
    // The control for converting without asking is left as it is.
    if (QCheckBox* useMax = checkBox(kUseMaxSize))
        useMax->setEnabled(false);
}
