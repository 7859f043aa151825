// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/config/AutoResetEvent.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

// One custom-action program: a file name in the payload and its arguments (always empty).
struct CustomAction {
    QString program;
    QString arguments;
};

enum class UninstallMode : int { No = 0, IfSameVersion = 1, Always = 2 };
enum class TargetSystem : int { Any = 0, Bit32 = 1, Bit64 = 2 };

// One [MSIn] section of "Configuration.icf": a package the installer installs.
// The package lies in the payload folder "Installations\" + name without extension + "\".
// Not copyable: the two events are waited on by the controller's worker.
struct CPackageInfo {
    QString name;        // package file name with its extension
    QString version;     // version text; the first three numbers count in comparisons
    QString upgradeCode; // braced GUID, at most 38 characters
    QString productGuid; // braced GUID, at most 38 characters
    QString displayName;
    std::map<std::uint32_t, QString> displayNameByLcid; // DISPLAYNAME_<LCID>
    UninstallMode uninstallMode = UninstallMode::Always;
    std::vector<CustomAction> customActionPreMsi;  // programs in the package's CustomActions\ folder
    std::vector<CustomAction> customActionPostMsi;
    bool hidden = false;
    TargetSystem targetSystem = TargetSystem::Any;
    QString customOptions; // Windows Installer properties for this package
    bool transformsRequired = false;
    bool failedInstallationIgnored = false;
    bool repair = true;
    AutoResetEvent extractionDone;
    AutoResetEvent installDone;
    bool requireReboot = false;

    CPackageInfo() = default;
    CPackageInfo(const CPackageInfo&) = delete;
    CPackageInfo& operator=(const CPackageInfo&) = delete;
};
