// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/suite/CSDWrapperListener.h"

#include <QPointer>
#include <QString>

class QWidget;

// Keeps a window's title in the suite's form: "<file> - <application> - <device>", each part
// shown only when it is switched on and not empty. As a listener of the device selection it
// shows the name of the selected phone as the device part.
class CTitleBarHelper : public CCSDWrapperListener {
public:

    void SetWindow(QWidget* window);
    void SetApplicationName(const QString& name);
    // With `update`, the title is rewritten at once.
    void SetFilename(const QString& name, bool update);
    void SetDeviceStatus(const QString& device);
    void ShowApplicationName(bool show);
    void ShowDeviceStatus(bool show);
    void ShowFilename(bool show);
    // Rewrites the window's title; nothing without a window.
    void Update();

    QString title() const;

    // CCSDWrapperListener
    void OnDeviceAttached(const QString& deviceId, const QString& model, const QString& name,
                          const QString& location, const QString& serial) override;
    void OnUnsupportedDeviceAttached() override;
    void OnDeviceDetached(const QString& deviceId) override;

private:
    QPointer<QWidget> m_window;
    QString m_application;
    QString m_filename;
    QString m_device;
    bool m_showApplication = true;
    bool m_showDevice = true;
    bool m_showFilename = true;
};
