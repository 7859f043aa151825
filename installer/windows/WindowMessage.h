// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QRect>

#include <memory>

class CWindow;
class QObject;
class QPainter;
class QWidget;

// Window messages of the installer's windows. System messages keep their Win32 numbers; the
// installer's own messages lie in the WM_USER range with the numbers the components name.
namespace wm {
inline constexpr int Create = 0x0001;
inline constexpr int Destroy = 0x0002;
inline constexpr int DrawItem = 0x002B;
inline constexpr int Command = 0x0111;
inline constexpr int HScroll = 0x0114;
inline constexpr int VScroll = 0x0115;
inline constexpr int SbmSetPos = 0x00E0;
inline constexpr int SbmSetRange = 0x00E2;
inline constexpr int SbmSetScrollInfo = 0x00E9;
inline constexpr int User = 0x0400;
} // namespace wm

// Button notification codes in the high word of a command's wParam.
inline constexpr int kButtonClicked = 0;

// Data that travels with a message. The message owns it; a receiver that wants to keep it
// takes it with WindowMessage::TakePayload.
struct MessagePayload {
    virtual ~MessagePayload() = default;
};

// Payload of Create: the object the window belongs to.
struct CreateStruct : MessagePayload {
    explicit CreateStruct(CWindow* object)
        : creationParameter(object)
    {
    }
    CWindow* creationParameter;
};

enum class DrawAction { Entire, Select, Focus };

// Payload of DrawItem, sent by an owner-drawn button to its parent. The painter is set only
// for DrawAction::Entire, during the button's paint; Select and Focus only report the change.
struct DrawItem : MessagePayload {
    int controlId = 0;
    DrawAction action = DrawAction::Entire;
    bool selected = false;
    bool focused = false;
    bool disabled = false;
    QWidget* item = nullptr;
    QPainter* painter = nullptr;
    QRect rect;
};

// One window message as a Qt event. Messages from wm::User on use the message number as the
// event type, so they can be posted from worker threads and told apart like any Qt event;
// system messages share the type kSystemMessage.
class WindowMessage : public QEvent {
public:
    static constexpr QEvent::Type kSystemMessage = QEvent::User;

    WindowMessage(int message, quintptr wParam = 0, qintptr lParam = 0,
                  std::unique_ptr<MessagePayload> payload = nullptr);

    int Message() const { return m_message; }
    quintptr WParam() const { return m_wParam; }
    qintptr LParam() const { return m_lParam; }
    MessagePayload* Payload() const { return m_payload.get(); }
    std::unique_ptr<MessagePayload> TakePayload() { return std::move(m_payload); }

    qintptr Result() const { return m_result; }
    void SetResult(qintptr result) { m_result = result; }

    // The message an event carries; null for other events.
    static WindowMessage* From(QEvent* event);

private:
    int m_message;
    quintptr m_wParam;
    qintptr m_lParam;
    std::unique_ptr<MessagePayload> m_payload;
    qintptr m_result = 0;
};

inline quintptr MakeWParam(int low, int high)
{
    return (static_cast<quintptr>(high & 0xFFFF) << 16) | static_cast<quintptr>(low & 0xFFFF);
}

// Queues a message for a window; safe from any thread while the window exists. The message
// and its payload then belong to the receiver's event queue.
void PostWindowMessage(QObject* window, int message, quintptr wParam = 0, qintptr lParam = 0,
                       std::unique_ptr<MessagePayload> payload = nullptr);
// Delivers a message at once (UI thread) and returns the receiver's result; 0 for no window.
qintptr SendWindowMessage(QObject* window, int message, quintptr wParam = 0, qintptr lParam = 0,
                          std::unique_ptr<MessagePayload> payload = nullptr);
