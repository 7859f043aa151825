// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

// The message-box type word and answers that every caller of a message box speaks: the low
// nibble chooses the buttons, the next the icon, the next the default button.
namespace mb {
inline constexpr unsigned kOk = 0x0;
inline constexpr unsigned kOkCancel = 0x1;
inline constexpr unsigned kAbortRetryIgnore = 0x2;
inline constexpr unsigned kYesNoCancel = 0x3;
inline constexpr unsigned kYesNo = 0x4;
inline constexpr unsigned kRetryCancel = 0x5;
inline constexpr unsigned kButtonMask = 0xF;

inline constexpr unsigned kIconStop = 0x10;
inline constexpr unsigned kIconQuestion = 0x20;
inline constexpr unsigned kIconExclamation = 0x30;
inline constexpr unsigned kIconInformation = 0x40;
inline constexpr unsigned kIconMask = 0xF0;

inline constexpr unsigned kDefaultButton2 = 0x100;
inline constexpr unsigned kDefaultButton3 = 0x200;
inline constexpr unsigned kDefaultMask = 0xF00;

enum Answer : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
} // namespace mb

// One message about to be shown, as the answerer sees it.
struct MessageBoxRequest {
    QString text;
    QString caption;
    unsigned type = 0;
    bool skinned = false; // the suite's skinned box rather than the plain one
};

// Answers a message box in place of the user. Installed, it sees every message box of the
// process, skinned or plain, and none is shown; tests drive the program headless through it.
using MessageBoxAnswerer = std::function<int(const MessageBoxRequest&)>;

// Installs `answerer` (an empty one restores the user); returns the one it replaces.
MessageBoxAnswerer setMessageBoxAnswerer(MessageBoxAnswerer answerer);
