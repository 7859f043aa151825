// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/internal/DialogResources.h"

#include "composer/app/ZintroApp.h"
#include "platform/resources/ResourceChain.h"
#include "platform/suite/DialogBuilder.h"
#include "platform/suite/RtlHelper.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

QString dialogText(std::uint32_t id)
{
    const CZintroApp* app = zintroApp();
    return app ? app->text(id) : QString();
}

const ResourceChain& dialogResources()
{
    static const ResourceChain none;
    const CZintroApp* app = zintroApp();
    return app ? app->resources() : none;
}

std::optional<DialogTemplate> dialogTemplate(std::uint32_t id)
{
    return CRTLHelper::FlipDialog(dialogResources().moduleWith(restype::kDialog, id), id, g_bRightToLeft);
}

void setControlText(const QWidget& dialog, int id, const QString& text)
{
    QWidget* control = DialogBuilder::control(dialog, id);
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
}
