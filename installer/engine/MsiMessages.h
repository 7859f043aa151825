// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/engine/AlertRequest.h"

#include <cstdint>
#include <memory>

// What the Windows Installer driver posts to its owner (the controller window). The numbers
// keep their window-message values, WM_USER + n.
enum MsiPostMessage : std::uint32_t {
    UM_MSI_REPAIR_DONE = 0x400 + 300,      // wParam 1 when the result was 3010
    UM_MSI_REPAIR_FAILED = 0x400 + 301,    // wParam the result
    UM_MSI_ALERT = 0x400 + 305,            // the alert request travels with the post
    UM_MSI_INSTALL_DONE = 0x400 + 306,
    UM_MSI_INSTALL_FAILED = 0x400 + 307,
    UM_MSI_UNINSTALL_DONE = 0x400 + 308,
    UM_MSI_UNINSTALL_FAILED = 0x400 + 309,
    UM_MSI_PROGRESS_RANGE = 0x400 + 320,   // wParam the new range
    UM_MSI_PROGRESS_STEP = 0x400 + 321,    // wParam the new position, lParam the direction
    UM_MSI_PROGRESS_ADD = 0x400 + 322,     // wParam ticks added
};

// One post to the owner. `alert` is set for UM_MSI_ALERT only.
struct MsiPost {
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::shared_ptr<AlertRequest> alert;
};
