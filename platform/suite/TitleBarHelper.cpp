// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/TitleBarHelper.h"

#include <QStringList>
#include <QWidget>

// Composes a window title from a file name, an application name and a device name, and keeps the
// device part in step with attach and detach events. Most setters only store their part, which
// shows at the next Update(); SetFilename can trigger that itself, and the device events do so
// directly. The window is held by a QPointer, so Update() does nothing once the window is
// destroyed.
void CTitleBarHelper::SetWindow(QWidget* window)
{
    m_window = window;
}

void CTitleBarHelper::SetApplicationName(const QString& name)
{
    m_application = name;
}

void CTitleBarHelper::SetFilename(const QString& name, bool update)
{
    m_filename = name;
    if (update)
        Update();
}

void CTitleBarHelper::SetDeviceStatus(const QString& device)
{
    m_device = device;
}

void CTitleBarHelper::ShowApplicationName(bool show)
{
    m_showApplication = show;
}

void CTitleBarHelper::ShowDeviceStatus(bool show)
{
    m_showDevice = show;
}

void CTitleBarHelper::ShowFilename(bool show)
{
    m_showFilename = show;
}

QString CTitleBarHelper::title() const
{
    QStringList parts;
    if (m_showFilename && !m_filename.isEmpty())
        parts << m_filename;
    if (m_showApplication && !m_application.isEmpty())
        parts << m_application;
    if (m_showDevice && !m_device.isEmpty())
        parts << m_device;
    // Joining only the parts that were kept avoids stray dashes: without a file name, "App" and
    // "Phone" give "App - Phone".
    return parts.join(QStringLiteral(" - "));
}

void CTitleBarHelper::Update()
{
    if (m_window)
        m_window->setWindowTitle(title());
}

void CTitleBarHelper::OnDeviceAttached(const QString& /*deviceId*/, const QString& /*model*/,
                                       const QString& name, const QString& /*location*/,
                                       const QString& /*serial*/)
{
    SetDeviceStatus(name);
    Update();
}

// The phone is not used, so the title keeps naming the one in use, if any.
void CTitleBarHelper::OnUnsupportedDeviceAttached() {}

void CTitleBarHelper::OnDeviceDetached(const QString& /*deviceId*/)
{
    SetDeviceStatus(QString());
    Update();
}
