// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/payload/PayloadResult.h"

#include <QString>

#include <cstddef>
#include <system_error>

// Writing below a target folder: folders made level by level, files replaced whole.
namespace payload {

// Creates a folder and its parents; the error of the first level that could not be made.
std::error_code makeFolders(const QString& path);

// Creates the folders of `relativeFolder` below `top` one level at a time. A level that is a
// link is refused (ELOOP) rather than followed, so that no file lands outside the target; the
// target folder itself may be a link.
std::error_code makeFoldersBelow(const QString& top, const QString& relativeFolder);

// The folder part of a relative name ("a/b/c.png" gives "a/b"; "c.png" gives "").
QString folderOf(const QString& relative);

// Writes the whole file through a TargetFile: Ok, PathNotFound, Failed or WriteFailed.
PayloadResult writeWhole(const QString& targetFile, const void* data, std::size_t size);

// Copies a loose file, keeping an existing target unless `overwrite`.
std::error_code copyFile(const QString& source, const QString& target, bool overwrite);

} // namespace payload
