// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/pages/TargetFolderCheck.h"

#include <QString>

#include <sys/types.h>

// The facts of a target folder from the running system: the folder, or its nearest existing
// ancestor, examined with lstat/stat, statvfs (free space, read-only) and statfs (network,
// CD and RAM file systems), and sysfs below `sysRoot` for removable devices. Nothing is
// created or changed. `path` is absolute.
FolderFacts ProbeFolder(const QString& path, const QString& sysRoot = QStringLiteral("/sys"));

// Whether the block device (a disk or one of its partitions) is marked removable in sysfs.
bool IsRemovableDevice(dev_t device, const QString& sysRoot);
