// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/KavexPropertyPage.h"

#include "composer/controls/KavexTabCtrl.h"
#include "platform/suite/BitmapUtil.h"
#include "platform/suite/DialogBuilder.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

QColor pageColour()
{
    return QColor::fromRgb(CKBitmapUtil::toRgb(CKavexTabCtrl::kPageColour));
}

} // namespace

CKavexPropertyPage::CKavexPropertyPage(unsigned helpContext, QWidget* parent)
    : QDialog(parent, Qt::Widget), m_helpContext(helpContext)
{
    // Child widgets inherit this palette, so controls that draw their background from the Window
    // role blend into the page.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, pageColour());
    setPalette(colours);
}

void CKavexPropertyPage::buildFrom(const DialogTemplate& dialogTemplate)
{
    DialogBuilder::build(dialogTemplate, *this);
    // The size comes from the build above; fixing it keeps it steady for the sheet, whose layout
    // is computed from its pages' sizes.
    setFixedSize(size());
}

void CKavexPropertyPage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), pageColour());
}

void CKavexPropertyPage::keyPressEvent(QKeyEvent* event)
{
    // With a help context of 0, F1 takes the ordinary dialog path and nothing is emitted.
    if (event->key() == Qt::Key_F1 && m_helpContext) {
        emit helpRequested(m_helpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}
