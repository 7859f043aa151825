// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QFileDevice;

// Why a file operation failed, in the numbering that the file messages are chosen by.
enum class FileErrorCause : int {
    None = 0,
    Generic = 1,
    FileNotFound = 2,
    BadPath = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidFile = 6,
    RemoveCurrentDir = 7,
    DirectoryFull = 8,
    BadSeek = 9,
    HardIO = 10,
    SharingViolation = 11,
    LockViolation = 12,
    DiskFull = 13,
    EndOfFile = 14,
};

// The cause of the last failure of `file` (None when it has not failed); `writing` tells what
// the failed open was for.
FileErrorCause fileErrorCause(const QFileDevice& file, bool writing);
