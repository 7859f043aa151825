// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/DialogSkin.h"

#include "platform/suite/BitmapUtil.h"
#include "platform/suite/DialogBuilder.h"

#include <QPainter>
#include <QWidget>

// Dresses a dialog by handing the work to its CDlgFrame, whose pieces the constructor loads
// because the other methods measure and draw with them.
DialogSkin::DialogSkin(bool rightToLeft, const ResourceChain& resources, std::uint32_t background)
    : m_frame(rightToLeft, background)
{
    m_frame.LoadSkin(resources);
}

void DialogSkin::attach(QWidget* dialog) const
{
    m_frame.GrowWindow(dialog);
}

void DialogSkin::moveOutOfBand(QWidget* dialog, QWidget* control) const
{
    m_frame.MoveControl(dialog, control, 1, 1);
}

void DialogSkin::moveOutOfBand(QWidget* dialog, int id) const
{
    if (dialog)
        moveOutOfBand(dialog, DialogBuilder::control(*dialog, id));
}

void DialogSkin::paint(QPainter& painter, const QRect& rect) const
{
    // A separate copy, because the frame needs the whole rectangle while the fill must leave out
    // the band, which would otherwise be painted over.
    QRect client = rect;
    m_frame.DrawFrame(painter, rect);
    m_frame.AdjustClientRect(&client);
    painter.fillRect(client, QColor::fromRgb(CKBitmapUtil::toRgb(m_frame.backgroundColor())));
}
