// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A name that can only mean a file in the folder it is joined to: not empty, not "." or "..",
// no "/" or "\", no control character, at most 255 UTF-8 bytes (NAME_MAX).
bool IsPlainFileName(const QString& name);
