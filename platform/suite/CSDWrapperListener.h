// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Told by the device selection (CCSDWrapper) which phone is in use. UI thread.
class CCSDWrapperListener {
public:
    virtual ~CCSDWrapperListener() = default;

    // The phone that is now selected: the id that the connectivity library opens, the model that
    // the phone-model database knows, the name to show, the phone's folder and a serial number
    // (empty where the phone has none).
    virtual void OnDeviceAttached(const QString& deviceId, const QString& model, const QString& name,
                                  const QString& location, const QString& serial) = 0;
    // A phone of a model that is not supported was connected while none was selected.
    virtual void OnUnsupportedDeviceAttached() = 0;
    // The selected phone went away.
    virtual void OnDeviceDetached(const QString& deviceId) = 0;
};
