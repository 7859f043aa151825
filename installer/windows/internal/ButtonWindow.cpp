// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/internal/ButtonWindow.h"

#include "installer/windows/WindowMessage.h"

#include <QPainter>
#include <QPointer>

namespace windows {

// Turns clicks, painting and changes of focus or press into messages for the parent window. They
// are sent synchronously, so the parent has finished drawing or reacting before the handler goes
// on. The input handlers let QAbstractButton work first, so that notifyParent reads the new state.
ButtonWindow::ButtonWindow(QWidget* parent, int controlId)
    : QAbstractButton(parent)
    , m_controlId(controlId)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        SendWindowMessage(parentWidget(), wm::Command, MakeWParam(m_controlId, kButtonClicked));
    });
}

// Takes a snapshot of the button's state at the moment of the call; called before the base
// handler, it would report the old pressed or focused state.
void ButtonWindow::notifyParent(DrawAction action, QPainter* painter)
{
    auto item = std::make_unique<DrawItem>();
    item->controlId = m_controlId;
    item->action = action;
    item->selected = isDown();
    item->focused = hasFocus();
    item->disabled = !isEnabled();
    item->item = this;
    item->painter = painter;
    item->rect = rect();
    SendWindowMessage(parentWidget(), wm::DrawItem, static_cast<quintptr>(m_controlId), 0, std::move(item));
}

void ButtonWindow::paintEvent(QPaintEvent*)
{
    // The painter ends with this function, so the parent may use the pointer only while it handles
    // the message.
    QPainter painter(this);
    notifyParent(DrawAction::Entire, &painter);
}

void ButtonWindow::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    notifyParent(DrawAction::Focus, nullptr);
}

void ButtonWindow::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    notifyParent(DrawAction::Focus, nullptr);
}

void ButtonWindow::mousePressEvent(QMouseEvent* event)
{
    QAbstractButton::mousePressEvent(event);
    notifyParent(DrawAction::Select, nullptr);
}

void ButtonWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // Turns null when the button is deleted inside the base handler, which keeps notifyParent from
    // running on a dead object.
    const QPointer<ButtonWindow> self(this);
    QAbstractButton::mouseReleaseEvent(event); // may click, and the click may destroy the button
    if (self)
        notifyParent(DrawAction::Select, nullptr);
}

} // namespace windows
