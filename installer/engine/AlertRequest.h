// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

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

// Splits an error text: "1: ID<digits>" then one more character gives the message number and
// the text after it; any other text has the number -1 and stays whole.
void ParseAlertText(const QString& text, std::int32_t& messageNumber, QString& messageText);
