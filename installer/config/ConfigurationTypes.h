// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// Records of "Configuration.icf" besides the packages (PackageInfo.h).

// One [AUTOSTART] section: a program of an installed product started after the install.
struct AutostartEntry {
    QString componentGuid; // braced GUID
    QString productGuid;   // braced GUID
    QString commandLine;
    bool includeInReboot = false;
};

// One [BLOCKING PRODUCT] or [REQUIRED PRODUCT] section. Empty versions mean no bound.
struct ProductRule {
    QString upgradeCode; // braced GUID
    QString versionMin;
    QString versionMax;
};

// One [TEASER] section; the ids are a language string and skin images.
struct TeaserEntry {
    std::int32_t graphicId = 0;
    std::int32_t graphicIdRtl = 0;
    std::int32_t textId = 0;
    QString font;
    std::uint32_t fontColor = 0; // COLORREF: red in the low byte, then green, then blue
};

// The Windows Installer log mode from LOGGINGSTRING: INSTALLLOGMODE bits and whether the
// log is appended to rather than replaced.
struct LogMode {
    std::uint32_t bits = 0;
    bool append = false;
};

// [WEB UPDATE]: where the update information file is fetched from.
struct WebUpdateSettings {
    // An installer is a few megabytes; the bound only keeps a hostile server from filling the disk.
    static constexpr std::int64_t kDefaultMaxDownloadSize = 256LL * 1024 * 1024;

    bool enabled = false;
    QString server;
    QString fileName;
    std::int32_t timeout = -1; // milliseconds; -1 when not set
    std::int64_t maxDownloadSize = kDefaultMaxDownloadSize; // bytes, MAXSIZE
};

// The update information file on the server, as CConfiguration::ParseUpdateInfo leaves it:
// `server` and `fileName` are those of the download (the language's server and the language's
// file when `localised` is set).
struct UpdateInfo {
    QString version;
    QString fileName;
    bool localised = false;
    QString extension;
    QString server;
    QString size; // kept as the server gives it; not used
};

// A setting that the command line may give: whether it was given and its text
// (GetTargetFolder: the folder and whether option TARGET gave it; GetUnpackTarget: option UNPACK
// and its folder; GetUninstallTarget: option X and its value).
struct OptionValue {
    bool given = false;
    QString value;
};

// TEASERSHOWTYPE
inline constexpr std::int32_t kTeaserShowOther = 1;
inline constexpr std::int32_t kTeaserShowRecurring = 2;
