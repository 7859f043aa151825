// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// What kind of storage a folder lies on, as far as the install cares.
enum class DriveKind { Fixed, Network, CdRom, RamDisk, Removable, Unknown };

// What the file system says about the place of a target folder: the folder itself when it
// exists, else its nearest existing ancestor (the folder the install will create it in).
struct FolderFacts {
    bool readable = false; // false: no existing ancestor could be examined
    bool isFolder = false; // false: the nearest existing entry is a file or a dangling link
    bool writable = false;
    DriveKind kind = DriveKind::Unknown;
    std::optional<std::uint64_t> freeBytes; // available to this user; none when unreadable
};

// The configured rules: NetworkDriveInstalllation and RequiredDiskSpace (megabytes, 0: none).
struct FolderRules {
    bool networkAllowed = false;
    std::int32_t requiredMegabytes = 0;
};

// Why a target folder cannot be taken, in the order the checks run.
enum class FolderProblem {
    None,
    // empty, relative, too long, not a folder, read-only, unsuitable drive, facts unreadable
    Invalid,
    BadCharacters,     // a NUL or one of " * < > ? |
    NetworkNotAllowed, // on a network file system while the configuration forbids it
    NotEnoughSpace,    // less free than RequiredDiskSpace
};

// The facts of a path that passed the text checks (absolute, clean).
using FolderProbe = std::function<FolderFacts(const QString& path)>;

// Checks a target folder typed by the user. `probe` is asked only once the text itself is a
// possible absolute folder path. Nothing is created or changed.
FolderProblem CheckTargetFolder(const QString& text, const FolderRules& rules, const FolderProbe& probe);

