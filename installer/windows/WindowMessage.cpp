// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/WindowMessage.h"

#include <QCoreApplication>

namespace {

// Carries numbered window messages through Qt's event system, either queued or delivered at once.
// The message number decides the event type, and From uses that type to recognise a message again
// on the receiving side.
QEvent::Type eventTypeOf(int message)
{
    return message >= wm::User ? static_cast<QEvent::Type>(message) : WindowMessage::kSystemMessage;
}

} // namespace

WindowMessage::WindowMessage(int message, quintptr wParam, qintptr lParam,
                             std::unique_ptr<MessagePayload> payload)
    : QEvent(eventTypeOf(message))
    , m_message(message)
    , m_wParam(wParam)
    , m_lParam(lParam)
    , m_payload(std::move(payload))
{
}

WindowMessage* WindowMessage::From(QEvent* event)
{
    if (!event || (event->type() != kSystemMessage && event->type() < wm::User))
        return nullptr;
    // The type alone proves nothing, because another event class may use the same number; the cast
    // then gives null.
    return dynamic_cast<WindowMessage*>(event);
}

void PostWindowMessage(QObject* window, int message, quintptr wParam, qintptr lParam,
                       std::unique_ptr<MessagePayload> payload)
{
    // The event must be on the heap, because Qt's queue deletes it after delivery.
    if (window)
        QCoreApplication::postEvent(window, new WindowMessage(message, wParam, lParam, std::move(payload)));
}

qintptr SendWindowMessage(QObject* window, int message, quintptr wParam, qintptr lParam,
                          std::unique_ptr<MessagePayload> payload)
{
    if (!window)
        return 0;
    // The event lives on the stack, so its result can still be read once the receiver returns.
    WindowMessage event(message, wParam, lParam, std::move(payload));
    QCoreApplication::sendEvent(window, &event);
    return event.Result();
}
