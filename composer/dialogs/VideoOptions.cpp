// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/VideoOptions.h"

#include "composer/dialogs/internal/DialogResources.h"
#include "message/media/ConversionSettings.h"
#include "message/smil/EditorCapability.h"
#include "platform/suite/DialogBuilder.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Adds a choice of two picture sizes to the size limit page. OnInitDialog sets the texts and the
// radio buttons before the base class fills its own controls and calls applyContentClass. OnOK
// lets the base class read its fields and then turns the checked radio button into
// resolutionIndex. The current content class decides whether the size controls can be changed.
constexpr SizeLimitPage::Ids kIds{185, CVideoOptions::kSpin, CVideoOptions::kUseMaxSize,
                                  CVideoOptions::kUseCurrent, 126, CVideoOptions::kHelpContext};

QRadioButton* radio(const QWidget& page, int id)
{
    return qobject_cast<QRadioButton*>(DialogBuilder::control(page, id));
}

} // namespace

CVideoOptions::CVideoOptions(QWidget* parent) : SizeLimitPage(kIds, parent) {}

QSize CVideoOptions::GetVideoSize(int index)
{
    return VideoTargetSize(index);
}

void CVideoOptions::OnInitDialog()
{
    setControlTexts(*this, {{kPictureGroup, 61276}, {kSmall, 61277}, {kLarge, 61278}, {kSizeGroup, 61266},
                            {kLabel, 61267}, {kUseMaxSize, 61337}, {kUseCurrent, 61279}});
    // Index 0 checks the small size and 1 or more the large one. With -1 the large button is
    // looked up but not checked, so neither is chosen.
    if (QRadioButton* button = radio(*this, resolutionIndex == 0 ? kSmall : kLarge); button && resolutionIndex >= 0)
        button->setChecked(true);
    SizeLimitPage::OnInitDialog();
}

void CVideoOptions::OnOK()
{
    SizeLimitPage::OnOK();
    // With neither button checked resolutionIndex keeps its value, so -1 survives an OK.
    if (const QRadioButton* small = radio(*this, kSmall); small && small->isChecked())
        resolutionIndex = 0;
    else if (const QRadioButton* large = radio(*this, kLarge); large && large->isChecked())
        resolutionIndex = 1;
}

void CVideoOptions::applyContentClass()
{
    // The switch kUseCurrent stays enabled in every class; only the controls for picture size and
    // size limit are locked.
    const std::int32_t contentClass = CEditorCapability::Current().GetContentClass();
    if (contentClass == std::int32_t(ContentClass::VideoBasic) || contentClass == std::int32_t(ContentClass::VideoRich))
        return;
    // Only the video classes let the user choose; the others keep what is stored.
    for (int id : {int(kUseMaxSize), int(kSmall), int(kLarge)})
        if (QWidget* control = DialogBuilder::control(*this, id))
            control->setEnabled(false);
    // The base class may just have enabled the spin box, so it is disabled here. With kUseMaxSize
    // disabled as well, no click can reach onUseMaxSize and enable it again.
    if (spin())
        spin()->setEnabled(false);
}
