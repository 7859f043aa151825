// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/WindowMessage.h"

#include <QAbstractButton>

namespace windows {

// The system button behind CSkinButton: it draws nothing itself and reports paint, focus,
// press and click to its parent window as wm::DrawItem and wm::Command.
class ButtonWindow : public QAbstractButton {
public:
    ButtonWindow(QWidget* parent, int controlId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void notifyParent(DrawAction action, QPainter* painter);
    int m_controlId;
};

} // namespace windows
