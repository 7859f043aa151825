// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/config/ConfigurationTypes.h"
#include "installer/engine/WebUpdateMessages.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

// The network work of the web update as plain functions on the calling thread (the client's
// worker runs them).

// The update information file is a few lines of text; anything larger is not one.
inline constexpr std::int64_t kMaxUpdateInfoSize = 64 * 1024;
// A download of this size or less cannot be an installer (a server's error page, most likely).
inline constexpr std::int64_t kMinDownloadSize = 500;

struct CheckOutcome {
    CheckResult result = CheckResult::Failed;
    UpdateInfo info; // filled for Available
};

// Fetches Server + "/" + FileName (Timeout bounds the whole request) and compares its VERSION
// with `packageVersion` (first three numbers). Failed for a disabled setting, a status other than
// 2xx, a missing Content-Length or one above kMaxUpdateInfoSize, a broken or timed-out transfer,
// an information file that ParseUpdateInfo refuses, or when `stop` turns true.
CheckOutcome CheckForUpdate(const WebUpdateSettings& settings, const QString& languageCode,
                            const QString& packageVersion, const std::function<bool()>& stop);

struct DownloadLimits {
    std::int64_t maxSize = WebUpdateSettings::kDefaultMaxDownloadSize;
    std::int32_t stallTimeout = -1; // milliseconds without data; -1 waits without limit
};

// Result of DownloadUpdate: 0 done (`path` set), 1 cancelled, else a DownloadFailure code.
struct DownloadOutcome {
    int code = 0;
    QString path;
};
inline constexpr int kDownloadDone = 0;
inline constexpr int kDownloadCancelled = 1;

// Downloads info.server + "/" + info.fileName into a folder of its own made with mkdtemp inside
// `targetFolder` (mode 0700), as a new file of mode 0600. The answer must be 2xx with a
// Content-Length above kMinDownloadSize and not above limits.maxSize. `progress(total, received)`
// follows every write. On anything but success the file and its folder are removed again.
DownloadOutcome DownloadUpdate(const UpdateInfo& info, const QString& targetFolder, const DownloadLimits& limits,
                               const std::atomic<bool>& cancel,
                               const std::function<void(std::int64_t total, std::int64_t received)>& progress);

// The URL of a file in a server folder: "/" between them unless the server ends in "/" or "\",
// the name percent-encoded (its "/" kept).
QString UpdateUrl(const QString& server, const QString& fileName);
