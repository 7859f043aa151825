// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class UserInterface;

// Text-element files written for the message; a failure is shown to the user here, naming the
// file, so the callers only go on.

// Writes `text` as UTF-8 to `path`; nothing for an empty path or a null text.
void WriteTextFile(UserInterface& ui, const QString& path, const QString& text);
void WriteTextFileInFolder(UserInterface& ui, const QString& folder, const QString& fileName,
                           const QString& text);
// Writes `text` under the first free name Text.txt, Text0.txt, ... of `tempFolder` and sets
// `path` to it; nothing for an empty text or without a temporary folder.
void SaveTextAsTempFile(UserInterface& ui, const QString& tempFolder, const QString& text,
                        QString& path);
