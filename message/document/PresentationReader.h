// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/engines/PresentationPlayer.h"

#include <QString>

#include <optional>

// Reads a message for the presentation player: a .mms file (its parts unpacked below
// `scratchFolder`) or a .smil or .smi file with its media beside it. Nothing for a file that
// cannot be read, that has no presentation, or whose presentation has no page. Media that a
// page names but the message lacks are left out of that page. UI thread only.
std::optional<engines::Presentation> readPresentation(const QString& path, const QString& scratchFolder);
