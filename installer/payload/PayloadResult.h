// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Result codes of the payload reader. The values are shared with the controller's messages
// (UM_EXTRACT_FAILED carries one) and with the console texts, so they never change.
enum class PayloadResult : int {
    Ok = 0,
    NotFound = 1,        // item not in the archive, or no such file beside the program
    NoPayload = 2,       // Open only: the program carries no payload (loose-file mode)
    TargetExists = 3,    // the target file exists and overwriting was not allowed
    WriteFailed = 4,     // writing or copying the file failed
    PathNotFound = 6,    // the target path does not exist and cannot be made
    NothingToUnpack = 7, // UnpackAll only: loose-file mode
    NoTargetFolder = 8,  // no target folder set
    Failed = 9,          // bad arguments, a damaged archive, a refused item name, ...
};
