// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/Window.h"

// A plain single-line edit field (the target folder of the start page). The window is created
// at once at (100, 100), 300 x 20, in the parent; the owner moves it and sets its text through
// CWindow. The field scrolls its text sideways instead of limiting its length.
class CEditControl : public CWindow {
public:
    CEditControl(CWindow* parent, int controlId);

    bool WindowProc(QEvent* event) override; // never reached: the window is a system edit
};
