// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/internal/DialogResources.h"

#include "composer/app/ZintroApp.h"
#include "platform/resources/ResourceChain.h"
#include "platform/suite/DialogBuilder.h"
#include "platform/suite/RtlHelper.h"

#include <QKeyEvent>


// Gives dialogs their texts, resources, background colour, templates and F1 help from the running
// application. The application is looked up anew at each call and may be null. In that case texts
// are empty, the resource chain has nothing in it, the colour is 0 and no help opens.
QString dialogText(std::uint32_t id)
{
    const CZintroApp* app = zintroApp();
    return app ? app->text(id) : QString();
}

const ResourceChain& dialogResources()
{
    // Static because a reference to it is returned and must stay valid after the call.
    static const ResourceChain none;
    const CZintroApp* app = zintroApp();
    return app ? app->resources() : none;
}

std::uint32_t dialogBackground()
{
    const CZintroApp* app = zintroApp();
    return app ? app->GetColor(3) : 0;
}

std::optional<DialogTemplate> dialogTemplate(std::uint32_t id)
{
    return CRTLHelper::FlipDialog(dialogResources().moduleWith(restype::kDialog, id), id, g_bRightToLeft);
}

void setControlTexts(const QWidget& dialog, std::initializer_list<std::pair<int, std::uint32_t>> texts)
{
    for (const auto& [id, text] : texts)
        DialogBuilder::setText(dialog, id, dialogText(text));
}

bool openHelpOnF1(const QKeyEvent& event, unsigned context)
{
    if (event.key() != Qt::Key_F1)
        return false;
    if (CZintroApp* app = zintroApp())
        app->WinHelp(context);
    // F1 counts as handled even when there is no application to open the help.
    return true;
}
