// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// Keeps a window's title in the suite's form: "<file> - <application> - <device>", each part
// shown only when it is switched on and not empty.
class CTitleBarHelper {
public:
    virtual ~CTitleBarHelper() = default;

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

private:
    QPointer<QWidget> m_window;
    QString m_application;
    QString m_filename;
    QString m_device;
    bool m_showApplication = true;
    bool m_showDevice = true;
    bool m_showFilename = true;
};
