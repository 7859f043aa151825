// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QWidget;

namespace windowstest {

// The visible top-level window of a window class (its object name); null when none is open.
QWidget* OpenWindow(const QString& className);

// A left click (press and release) at a point of the window, as the window system delivers it.
void Click(QWidget* target, QPoint at);

// Calls `act` on the first top-level window that `matches` once it shows, queued, so that it
// runs inside the window's own modal loop. A window that `act` leaves open is ended behind
// everything `act` queued (a QDialog rejected, a skinned dialog given command 9999), so a test
// never hangs and never depends on how long the machine takes. Watches while it lives.
class WhenShown : public QObject {
public:
    WhenShown(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run(QWidget* window);

    std::function<bool(QWidget*)> m_matches;
    std::function<void(QWidget*)> m_act;
    bool m_done = false;
};

// Runs `open` (which enters a modal loop) and, once a window of the class shows, `act` on it.
int WhileOpen(const QString& className, const std::function<int()>& open, const std::function<void(QWidget*)>& act);

} // namespace windowstest
