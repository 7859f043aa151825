// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/config/ConfigurationTypes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// What the web update client reports to the web update panel, and what the panel sends on to
// its page and to the controller. The numbers keep their window-message values, WM_USER + n.
enum WebUpdateMessage : int {
    UM_UPDATE_CHECKED = 0x400 + 500,      // wParam unused, lParam the CheckResult, info for Available
    UM_DOWNLOAD_PROGRESS = 0x400 + 501,   // wParam total bytes, lParam bytes received so far
    UM_DOWNLOAD_TIME_LEFT = 0x400 + 502,  // timeLeft
    UM_DOWNLOAD_DONE = 0x400 + 503,       // path of the downloaded file
    UM_DOWNLOAD_CANCELLED = 0x400 + 504,
    UM_DOWNLOAD_FAILED = 0x400 + 505,     // wParam the DownloadFailure
    UM_RESTART_WITH_UPDATE = 0x400 + 506, // panel to controller: the downloaded file's path
    UM_DISABLE_NEXT = 0x400 + 507,        // panel to page
    UM_ENABLE_NEXT = 0x400 + 508,         // panel to page
};

enum class CheckResult : int { Failed = 0, UpToDate = 1, Available = 2 };

enum class DownloadFailure : int {
    IncompleteInfo = 2, // no folder, server or plain file name; localised without an extension
    Network = 3,        // also a status other than 2xx and a size missing, of 500 bytes or less, or too large
    AccessDenied = 5,   // creating the file
    FileFailed = 6,     // any other failure creating or writing the file
    NotTrusted = 7,     // the downloaded file's signature did not verify with the trusted key
};

struct TimeLeft {
    std::uint32_t hours = 0;
    std::uint32_t minutes = 0;
    std::uint32_t seconds = 0;
    bool operator==(const TimeLeft&) const = default;
};

// One report. `info` travels with UM_UPDATE_CHECKED when an update is available, `timeLeft`
// with UM_DOWNLOAD_TIME_LEFT, `path` with UM_DOWNLOAD_DONE.
struct WebUpdatePost {
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::optional<UpdateInfo> info;
    std::optional<TimeLeft> timeLeft;
    QString path;
};

// Hands a report to the panel. Called on the client's worker and on the UI thread; the receiver
// passes each report on to its UI thread in order, as a posted message would.
using WebUpdateOwner = std::function<void(const WebUpdatePost&)>;
