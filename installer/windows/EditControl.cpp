// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/EditControl.h"

#include <QLineEdit>

// Wraps a framed line edit in the CWindow interface at a default place; a null parent, or one
// without a window, leaves the object with no window.
CEditControl::CEditControl(CWindow* parent, int controlId)
{
    QWidget* parentWindow = parent ? parent->GetHandle() : nullptr;
    if (!parentWindow)
        return;
    auto* edit = new QLineEdit(parentWindow);
    edit->setFrame(true);
    edit->setFocusPolicy(Qt::StrongFocus);
    AttachSystemWindow(edit, controlId);
    SetLogicalGeometry(QRect(100, 100, 300, 20));
    edit->show();
}

bool CEditControl::WindowProc(QEvent*)
{
    return false;
}
