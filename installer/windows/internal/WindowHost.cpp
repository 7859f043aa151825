// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/internal/WindowHost.h"

#include "installer/windows/Window.h"
#include "installer/windows/WindowMessage.h"

namespace windows {

// Offers each event to the shared window procedure first and leaves QWidget only what that did not
// handle.
WindowHost::WindowHost(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
}

WindowHost::~WindowHost()
{
    // The object must hear of the end while it is still listed, so the entry is removed only
    // afterwards.
    WindowMessage destroy(wm::Destroy);
    CWindow::StaticWndProc(this, &destroy);
    RemoveWindowObject(this);
}

bool WindowHost::event(QEvent* event)
{
    return CWindow::StaticWndProc(this, event) || QWidget::event(event);
}

} // namespace windows
