// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/Window.h"

namespace windowstest {

// A shown page-sized popup of the page class, as a host for the controls under test.
class TestPage : public CWindow {
public:
    TestPage()
    {
        RegisterPageClass();
        CreateWindowObject({QString::fromUtf16(kPageClassName), QStringLiteral("Page"), WindowStyle::Popup, true,
                            false, QRect(100, 100, 607, 489), nullptr, 0});
    }
    bool WindowProc(QEvent*) override { return false; }
};

} // namespace windowstest
