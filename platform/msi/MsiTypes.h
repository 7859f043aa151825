// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace msi {

// Results of the engine's calls. The values are the installer results that callers and their
// messages depend on (0, 1641 and 3010 are the successes).
enum MsiResult : std::uint32_t {
    Success = 0,
    InvalidParameter = 87,
    MoreData = 234,
    NoMoreItems = 259,
    InstallUserExit = 1602,
    InstallFailure = 1603,
    UnknownProduct = 1605,
    UnknownProperty = 1608,
    InstallSourceAbsent = 1612,
    InstallAlreadyRunning = 1618,
    InstallPackageOpenFailed = 1619,
    InstallPackageInvalid = 1620,
    InstallTransformFailure = 1624,
    ProductVersion = 1638,
    InvalidCommandLine = 1639,
    SuccessRebootInitiated = 1641,
    SuccessRebootRequired = 3010,
};

constexpr bool isSuccess(std::uint32_t result)
{
    return result == Success || result == SuccessRebootInitiated || result == SuccessRebootRequired;
}

// Message types handed to the external UI handler: the high byte selects the kind, the low 24
// bits carry message-box buttons, icon and default button.
enum InstallMessage : std::uint32_t {
    MessageFatalExit = 0x00000000,
    MessageError = 0x01000000,
    MessageWarning = 0x02000000,
    MessageUser = 0x03000000,
    MessageInfo = 0x04000000,
    MessageFilesInUse = 0x05000000,
    MessageResolveSource = 0x06000000,
    MessageOutOfDiskSpace = 0x07000000,
    MessageActionStart = 0x08000000,
    MessageActionData = 0x09000000,
    MessageProgress = 0x0A000000,
    MessageCommonData = 0x0B000000,
    MessageInitialize = 0x0C000000,
    MessageTerminate = 0x0D000000,
    MessageShowDialog = 0x0E000000,
};

constexpr std::uint32_t kMessageKindMask = 0xFF000000;
constexpr std::uint32_t kMessageBoxMask = 0x00FFFFFF;

// Bit of one message kind in a handler filter or a log mode.
constexpr std::uint32_t messageBit(std::uint32_t messageType)
{
    return 1u << (messageType >> 24);
}

// Log mode bits (the letters of a logging string map onto these).
enum InstallLogMode : std::uint32_t {
    LogFatalExit = 0x1,
    LogError = 0x2,
    LogWarning = 0x4,
    LogUser = 0x8,
    LogInfo = 0x10,
    LogResolveSource = 0x40,
    LogOutOfDiskSpace = 0x80,
    LogActionStart = 0x100,
    LogActionData = 0x200,
    LogPropertyDump = 0x400,
    LogCommonData = 0x800,
    LogVerbose = 0x1000,
    LogExtraDebug = 0x2000,
};

// Attribute of enableLog: add to an existing log rather than replace it.
constexpr std::uint32_t kLogAttributeAppend = 0x1;

// Install states of products and components.
enum InstallState : int {
    StateInvalidArgument = -2,
    StateUnknown = -1,
    StateAbsent = 2,
    StateLocal = 3,
};

constexpr int kInstallLevelDefault = 0;

// Message-box answers the handler returns (0: no action taken).
enum DialogResult : int {
    IdNone = 0,
    IdOk = 1,
    IdCancel = 2,
    IdAbort = 3,
    IdRetry = 4,
    IdIgnore = 5,
    IdYes = 6,
    IdNo = 7,
};

// Message-box types that the engine sends with errors and warnings.
enum MessageBoxType : std::uint32_t {
    BoxOk = 0x0,
    BoxRetryCancel = 0x5,
    BoxIconError = 0x10,
    BoxIconWarning = 0x30,
};

} // namespace msi
