// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class CWindow;

namespace windows {

// The widget behind every window created through CWindow: it hands all its events to the
// shared window procedure and tells it when it goes away.
class WindowHost : public QWidget {
public:
    WindowHost(QWidget* parent, Qt::WindowFlags flags);
    ~WindowHost() override;

protected:
    bool event(QEvent* event) override;
};

} // namespace windows
