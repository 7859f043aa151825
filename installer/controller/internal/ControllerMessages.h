// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/engine/AlertRequest.h"
#include "installer/windows/WindowMessage.h"

#include <QString>

#include <memory>

namespace controller {

// What the controller posts to its own window: the close, and what its worker hands to the UI
// thread (WM_USER + 340 ...).
inline constexpr int kClose = 0x0010; // WM_CLOSE
inline constexpr int UM_PROGRESS_PACKAGE_COUNT = wm::User + 340; // wParam the count
inline constexpr int UM_PROGRESS_PACKAGE = wm::User + 341;       // wParam index, lParam count
inline constexpr int UM_INSTALL_FINISHED = wm::User + 342;
inline constexpr int UM_CHAIN_ABORTED = wm::User + 343;

// The engine's alert request, travelling with UM_MSI_ALERT.
struct AlertPayload : MessagePayload {
    explicit AlertPayload(std::shared_ptr<AlertRequest> request) : alert(std::move(request)) {}
    std::shared_ptr<AlertRequest> alert;
};

// The package name travelling with UM_PROGRESS_PACKAGE.
struct PackageNamePayload : MessagePayload {
    explicit PackageNamePayload(QString packageName) : name(std::move(packageName)) {}
    QString name;
};

} // namespace controller
