// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The machine-wide work folder of the installer: <common data folder>/<Manufacturer>/
// Installations/, where each product keeps a copy of its payload files, its packages, logs and
// a copy of the installer for maintenance. The common data folder is /var/lib (for a user other
// than root, who cannot install, the user's data folder); the setting ZINTRO_COMMON_APPDATA
// moves it, and so does the registry root (ZINTRO_REGISTRY_ROOT), below which it becomes
// "CommonAppData", so that a test's machine lies in one folder.
//
// Programs run from here as root, so every folder of it must be writable by its owner only:
// a folder that others can write, that belongs to another user or that is a link is refused.
QString CommonDataFolder();

// Creates the work folder of a manufacturer (mode 0755) and checks it and the folders above it
// up to the common data folder; the folder with a trailing "/", or nothing when the
// manufacturer is not a plain name or a folder is unsafe.
std::optional<QString> PrepareWorkFolder(const QString& manufacturer);
// True for a directory (not a link) owned by this user or root that only its owner can write.
bool IsSafeFolder(const QString& path);

// Copies `source` to `folder` + `fileName` without following a link at the target: written
// under a temporary name and renamed. With `overwrite` false an existing target is kept and
// the copy fails.
bool CopyFileSafely(const QString& source, const QString& folder, const QString& fileName, bool overwrite);
