// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/SizeLimitPage.h"

#include "composer/app/ZintroApp.h"
#include "composer/dialogs/internal/DialogResources.h"
#include "platform/suite/DialogBuilder.h"
#include "platform/suite/MessageBoxTypes.h"

#include <QCheckBox>
#include <QSpinBox>

#include <algorithm>

// Edits a size limit in KB and two switches for pages that pass in their control ids. The public
// fields are set first; OnInitDialog copies them to the controls, and applyContentClass then has
// the last word on what is enabled. OnKillActive checks the spin box before the page is left, and
// OnOK reads the controls back into the fields. A control the template lacks is skipped and its
// field keeps its value.
SizeLimitPage::SizeLimitPage(const Ids& ids, QWidget* parent)
    : CKavexPropertyPage(ids.helpContext, parent), m_ids(ids)
{
    if (const auto t = dialogTemplate(ids.dialogTemplate))
        buildFrom(*t);
    m_spin = qobject_cast<QSpinBox*>(DialogBuilder::control(*this, ids.spin));
    if (QCheckBox* useMax = checkBox(ids.useMaxSize))
        connect(useMax, &QCheckBox::clicked, this, &SizeLimitPage::onUseMaxSize);
}

QCheckBox* SizeLimitPage::checkBox(int id) const
{
    return qobject_cast<QCheckBox*>(DialogBuilder::control(*this, id));
}

void SizeLimitPage::OnInitDialog()
{
    if (QCheckBox* box = checkBox(m_ids.useMaxSize))
        box->setChecked(useMaxSize);
    if (QCheckBox* box = checkBox(m_ids.useCurrent))
        box->setChecked(useCurrent);
    if (m_spin) {
        // Less than 1 KB left: the limit shows 1 and cannot be changed.
        m_roomForAny = maximumKb > 0;
        // m_roomForAny has to be taken before this line, which turns a maximum of 0 into 1 and so
        // hides that there was no room.
        maximumKb = std::max(1, maximumKb);
        m_spin->setRange(1, maximumKb);
        // A limit of 300 with a maximum of 95 shows 95; limitKb itself stays 300 until
        // OnKillActive or OnOK reads the box.
        m_spin->setValue(std::min(limitKb, maximumKb));
        m_spin->setEnabled(m_roomForAny && !useMaxSize);
    }
    applyContentClass();
}

// Connected to clicked, which setChecked does not emit, so filling the box in OnInitDialog does
// not come here.
void SizeLimitPage::onUseMaxSize()
{
    readChecks();
    if (m_spin)
        m_spin->setEnabled(m_roomForAny && !useMaxSize);
}

void SizeLimitPage::readChecks()
{
    if (const QCheckBox* box = checkBox(m_ids.useMaxSize))
        useMaxSize = box->isChecked();
    if (const QCheckBox* box = checkBox(m_ids.useCurrent))
        useCurrent = box->isChecked();
}

bool SizeLimitPage::OnKillActive()
{
    if (!m_spin || m_spin->hasAcceptableInput()) {
        if (m_spin)
            limitKb = m_spin->value();
        return true;
    }
    if (CZintroApp* app = zintroApp())
        app->DoMessageBox(dialogText(m_ids.badSizeText), mb::kIconExclamation | mb::kOk);
    // Puts the last accepted limit back, capped to the maximum, so the box holds a readable value
    // again.
    m_spin->setValue(std::min(limitKb, maximumKb));
    return false;
}

void SizeLimitPage::OnOK()
{
    readChecks();
    if (m_spin && m_spin->hasAcceptableInput())
        limitKb = m_spin->value();
}
