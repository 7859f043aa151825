// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/engine/AlertRequest.h"

// Carries one question from the engine's side to the user's side and the pressed button back, with
// a mutex and a condition variable between the two threads. ParseAlertText prepares the number and
// text that a request is built from.
AlertRequest::AlertRequest(std::int32_t messageNumber, QString messageText, std::uint32_t messageBoxType)
    : m_messageNumber(messageNumber)
    , m_messageText(std::move(messageText))
    , m_messageBoxType(messageBoxType)
{
}

void AlertRequest::answer(int buttonId)
{
    {
        const std::lock_guard lock(m_lock);
        m_buttonId = buttonId;
        m_hasAnswer = true;
    }
    m_answered.notify_all();
}

bool AlertRequest::waitForAnswer(std::chrono::milliseconds timeout, int& buttonId)
{
    std::unique_lock lock(m_lock);
    // The predicate makes an answer given before the wait count, and keeps a spurious wake-up from
    // ending it.
    if (!m_answered.wait_for(lock, timeout, [this] { return m_hasAnswer; }))
        return false;
    buttonId = m_buttonId;
    return true;
}

void ParseAlertText(const QString& text, std::int32_t& messageNumber, QString& messageText)
{
    const QString prefix = QStringLiteral("1: ID");
    qsizetype end = prefix.size();
    // At most nine digits are taken, so the number fits into 32 bits. "1: ID1234 Disk full" gives
    // 1234 and "Disk full".
    while (text.startsWith(prefix) && end < text.size() && text[end].isDigit() && end - prefix.size() < 9)
        ++end;
    if (end == prefix.size()) {
        messageNumber = -1;
        messageText = text;
        return;
    }
    messageNumber = text.mid(prefix.size(), end - prefix.size()).toInt();
    messageText = text.mid(end + 1);
}
