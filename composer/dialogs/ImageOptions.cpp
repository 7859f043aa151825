// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/ImageOptions.h"

#include "composer/dialogs/internal/DialogResources.h"
#include "message/media/ConversionSettings.h"
#include "message/smil/EditorCapability.h"
#include "platform/suite/DialogBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>

namespace {

// Shows and edits the picture conversion options. The public fields carry the values: the owner
// fills them first, OnInitDialog copies them into the controls and OnOK copies the controls back.
// The list of resolutions depends on the current content class, so it is built in OnInitDialog,
// and GetResolution finds nothing before that. Controls are looked up by id and may be null, so
// each use is checked.
constexpr std::uint32_t kTemplate = 187;
constexpr int kQualityPage = 10;

// The resolution text: the first "%i" takes the width, the second the height.
QString resolutionText(const QString& format, QSize size)
{
    QString text = format.isEmpty() ? QStringLiteral("%i x %i") : format;
    // For 640 by 480, "%i x %i" becomes "640 x %i" and then "640 x 480". A format with fewer
    // placeholders just shows fewer numbers.
    for (int side : {size.width(), size.height()}) {
        const qsizetype at = text.indexOf(QLatin1String("%i"));
        if (at >= 0)
            text.replace(at, 2, QString::number(side));
    }
    return text;
}

} // namespace

CImageOptions::CImageOptions(QWidget* parent) : CKavexPropertyPage(kHelpContext, parent)
{
    if (const auto t = dialogTemplate(kTemplate))
        buildFrom(*t);
    // The lookups must follow buildFrom, which creates the controls from the template.
    m_resolutions = qobject_cast<QComboBox*>(DialogBuilder::control(*this, kResolutions));
    m_quality = qobject_cast<QSlider*>(DialogBuilder::control(*this, kQuality));
    if (m_quality)
        connect(m_quality, &QSlider::valueChanged, this, &CImageOptions::showQuality);
    // clicked reports the user's clicks but not setChecked, so OnInitDialog has to set the state
    // of the resolution list itself.
    if (QCheckBox* box = checkBox(kShrink))
        connect(box, &QCheckBox::clicked, this, &CImageOptions::onShrink);
    // The number only mirrors the slider, so it cannot be typed over.
    if (auto* value = qobject_cast<QLineEdit*>(DialogBuilder::control(*this, kQualityValue)))
        value->setReadOnly(true);
    // The two ends of the quality scale sit under the slider's two ends.
    if (auto* high = qobject_cast<QLabel*>(DialogBuilder::control(*this, kHigh)))
        high->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
}

QCheckBox* CImageOptions::checkBox(int id) const
{
    return qobject_cast<QCheckBox*>(DialogBuilder::control(*this, id));
}

bool CImageOptions::GetResolution(int index, QSize& size) const
{
    // The sign is tested first, because a negative index cast to size_t would become a huge
    // number.
    if (index < 0 || std::size_t(index) >= m_list.size())
        return false;
    size = m_list[std::size_t(index)];
    return true;
}

void CImageOptions::OnInitDialog()
{
    setControlTexts(*this, {{kGroup, 61269}, {kQualityLabel, 61270}, {kLow, 61271}, {kHigh, 61272},
                            {kShrink, 61273}, {kResolutionLabel, 61274}, {kUseCurrent, 61275}});

    const std::int32_t contentClass = CEditorCapability::Current().GetContentClass();
    m_list = ResolutionList(contentClass);
    if (m_quality) {
        m_quality->setRange(1, 100);
        m_quality->setPageStep(kQualityPage);
        m_quality->setValue(quality);
    }
    // Called directly as well, because setValue sends no valueChanged when the slider already has
    // that value, and the number would then stay blank.
    showQuality(quality);
    if (m_resolutions) {
        m_resolutions->clear();
        const QString format = dialogText(61352);
        for (QSize size : m_list)
            m_resolutions->addItem(resolutionText(format, size));
        // An index saved with a longer list falls back to the last entry: 7 in a list of four
        // becomes 3.
        m_resolutions->setCurrentIndex(std::clamp(targetIndex, 0, int(m_list.size()) - 1));
        m_resolutions->setEnabled(shrink);
    }
    if (QCheckBox* box = checkBox(kShrink)) {
        box->setChecked(shrink);
        // Once a class is chosen, the document decides on reducing pictures.
        box->setEnabled(contentClass == kNoContentClass);
    }
    if (QCheckBox* box = checkBox(kUseCurrent))
        box->setChecked(useCurrent);
    // Has to come after the code above, which may have enabled the resolution list.
    if (contentClass == std::int32_t(ContentClass::Text))
        for (int id : {int(kQuality), int(kQualityValue), int(kResolutions)})
            if (QWidget* control = DialogBuilder::control(*this, id))
                control->setEnabled(false);
}

void CImageOptions::onShrink()
{
    if (const QCheckBox* box = checkBox(kShrink); box && m_resolutions)
        m_resolutions->setEnabled(box->isChecked());
}

void CImageOptions::showQuality(int value)
{
    DialogBuilder::setText(*this, kQualityValue, QString::number(value));
}

void CImageOptions::OnOK()
{
    if (const QCheckBox* box = checkBox(kShrink))
        shrink = box->isChecked();
    if (const QCheckBox* box = checkBox(kUseCurrent))
        useCurrent = box->isChecked();
    // A combo box without a selection reports -1; the earlier index is then kept.
    if (m_resolutions && m_resolutions->currentIndex() >= 0)
        targetIndex = m_resolutions->currentIndex();
    if (m_quality)
        quality = m_quality->value();
}
