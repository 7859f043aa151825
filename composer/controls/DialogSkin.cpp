// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/DialogSkin.h"

#include "composer/app/ZintroApp.h"
#include "platform/suite/BitmapUtil.h"
#include "platform/suite/DialogBuilder.h"

#include <QPainter>
#include <QWidget>

namespace {

constexpr int kDialogColour = 3;

std::uint32_t dialogColour()
{
    const CZintroApp* app = zintroApp();
    return app ? app->GetColor(kDialogColour) : 0;
}

} // namespace

DialogSkin::DialogSkin(bool rightToLeft, const ResourceChain& resources)
    : m_frame(rightToLeft, dialogColour()), m_rightToLeft(rightToLeft)
{
    m_frame.LoadSkin(resources);
}

void DialogSkin::attach(QWidget* dialog) const
{
    m_frame.GrowWindow(dialog);
}

void DialogSkin::moveOutOfBand(QWidget* dialog, QWidget* control) const
{
    m_frame.MoveControl(dialog, control, m_rightToLeft ? 0 : 1, 1);
}

void DialogSkin::moveOutOfBand(QWidget* dialog, int id) const
{
    if (dialog)
        moveOutOfBand(dialog, DialogBuilder::control(*dialog, id));
}

void DialogSkin::paint(QPainter& painter, const QRect& rect) const
{
    QRect client = rect;
    if (m_rightToLeft) {
        // The pieces were mirrored for a mirrored surface; draw them through one.
        painter.save();
        painter.translate(rect.left() + rect.right() + 1, 0);
        painter.scale(-1, 1);
        m_frame.DrawFrame(painter, rect);
        painter.restore();
        client.adjust(0, m_frame.topThickness(), -m_frame.leftThickness(), 0);
    } else {
        m_frame.DrawFrame(painter, rect);
        m_frame.AdjustClientRect(&client);
    }
    painter.fillRect(client, QColor::fromRgb(CKBitmapUtil::toRgb(m_frame.backgroundColor())));
}
