// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

// What the Windows Installer driver posts to its owner (the controller window). The numbers
// keep their window-message values, WM_USER + n.
enum MsiPostMessage : std::uint32_t {
    UM_MSI_REPAIR_DONE = 0x400 + 300,      // wParam 1 when the result was 3010
    UM_MSI_REPAIR_FAILED = 0x400 + 301,    // wParam the result
    UM_MSI_ALERT = 0x400 + 305,            // the alert request travels with the post
    UM_MSI_INSTALL_DONE = 0x400 + 306,
    UM_MSI_INSTALL_FAILED = 0x400 + 307,
    UM_MSI_UNINSTALL_DONE = 0x400 + 308,
    UM_MSI_UNINSTALL_FAILED = 0x400 + 309,
    UM_MSI_PROGRESS_RANGE = 0x400 + 320,   // wParam the new range
    UM_MSI_PROGRESS_STEP = 0x400 + 321,    // wParam the new position, lParam the direction
    UM_MSI_PROGRESS_ADD = 0x400 + 322,     // wParam ticks added
};

// An error, warning or fatal message that the user must answer. The driver's handler waits for
// the answer; the UI thread shows the text and calls answer(). Shared by both: whichever side
// lets go last frees it, so an answer that comes after the handler gave up is harmless.
class AlertRequest {
public:
    AlertRequest(std::int32_t messageNumber, QString messageText, std::uint32_t messageBoxType);

    std::int32_t messageNumber() const { return m_messageNumber; }  // -1 when the text has none
    const QString& messageText() const { return m_messageText; }
    std::uint32_t messageBoxType() const { return m_messageBoxType; }  // buttons, icon, default

    // The pressed button id (0 when alerts are silent).
    void answer(int buttonId);
    // The answer, or nothing when `timeout` passes first.
    bool waitForAnswer(std::chrono::milliseconds timeout, int& buttonId);

private:
    const std::int32_t m_messageNumber;
    const QString m_messageText;
    const std::uint32_t m_messageBoxType;
    std::mutex m_lock;
    std::condition_variable m_answered;
    bool m_hasAnswer = false;
    int m_buttonId = 0;
};

// One post to the owner. `alert` is set for UM_MSI_ALERT only.
struct MsiPost {
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::shared_ptr<AlertRequest> alert;
};

// Splits an error text: "1: ID<digits>" then one more character gives the message number and
// the text after it; any other text has the number -1 and stays whole.
void ParseAlertText(const QString& text, std::int32_t& messageNumber, QString& messageText);
