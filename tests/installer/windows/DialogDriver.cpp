// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/installer/windows/DialogDriver.h"

#include "installer/windows/WindowMessage.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace windowstest {

QWidget* OpenWindow(const QString& className)
{
    // topLevelWidgets also lists hidden windows, so a dialog that has been closed but not yet
    // destroyed must be ruled out by its visibility.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == className && window->isVisible())
            return window;
    return nullptr;
}

void Click(QWidget* target, QPoint at)
{
    // Worked out before the press, so both events carry the same position even if the press moves
    // the window. The target must survive the press, as the release goes to it too.
    const QPoint global = target->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

WhenShown::WhenShown(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act)
    : m_matches(std::move(matches))
    , m_act(std::move(act))
{
    // A filter on the application sees the events of all its widgets, so the window need not exist
    // yet. Qt drops the filter when this object is destroyed.
    qApp->installEventFilter(this);
}

bool WhenShown::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && window && window->isWindow() && !m_done && m_matches(window)) {
        // Set before the call is queued, so a second matching window cannot start another run.
        m_done = true;
        QMetaObject::invokeMethod(this, [this, window = QPointer<QWidget>(window)] { run(window); },
                                  Qt::QueuedConnection);
    }
    // The event is only watched; true would keep the window from receiving its own Show.
    return false;
}

void WhenShown::run(QWidget* window)
{
    if (!window)
        return;
    m_act(window);
    const QPointer<QWidget> left(window);
    if (!left || !left->isVisible())
        return;
    if (auto* dialog = qobject_cast<QDialog*>(left.data()))
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    else
        PostWindowMessage(left, wm::Command, 9999);
}

int WhileOpen(const QString& className, const std::function<int()>& open, const std::function<void(QWidget*)>& act)
{
    // The watcher must exist before open() blocks, and it stops watching when open() returns.
    WhenShown watcher([&](QWidget* window) { return window->objectName() == className; }, act);
    return open();
}

} // namespace windowstest
