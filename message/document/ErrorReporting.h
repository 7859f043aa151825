// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/media/FileErrorCause.h"

#include <QString>

#include <cstdint>

class QFileDevice;
class UserInterface;

// Turn failure codes into one message box each, with texts of the language module. They change
// no state; a code without a text shows nothing. UI thread only.

// A file error, naming the file where the text has room for it. Always shows a box.
void ShowFileError(UserInterface& ui, FileErrorCause cause, const QString& fileName);
// ShowFileError for the last failure of `file`.
void ShowFileException(UserInterface& ui, const QFileDevice& file, bool writing,
                       const QString& fileName);
// A 32-bit status of the connectivity library or its loader.
void ShowConnectivityError(UserInterface& ui, std::uint32_t status);
// A result of the media converter.
void ShowConversionError(UserInterface& ui, int code);
// A result of the message codec or of reading a presentation, or the errno (a positive code) of
// a failed write: a full disk, a refused access naming the file, or any other write failure
// naming the file. `fileName` may be empty.
void ShowMessageError(UserInterface& ui, int code, const QString& fileName = QString());

// `format` with its "%s" replaced by `name` (only the first; the name is never read as a format).
QString formatWithName(const QString& format, const QString& name);
