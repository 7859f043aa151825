// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the phone link needs of the composer's windows. UI thread only.
class PhoneLinkWindows {
public:
    virtual ~PhoneLinkWindows() = default;

    // Disables the main window while the device selection asks; enabling brings it to the front.
    virtual void setMainWindowEnabled(bool enabled) = 0;
    // Whether the main view holds at least one recipient.
    virtual bool hasRecipients() const = 0;
    // Presses the recipient field's button of the main view.
    virtual void pressRecipientButton() = 0;
    // Sends the message file to the phone under the send progress dialog; returns when the send
    // has ended and any failure has been shown.
    virtual void runSendDialog(const QString& deviceId, const QString& filePath) = 0;

protected:
    PhoneLinkWindows() = default;
    PhoneLinkWindows(const PhoneLinkWindows&) = default;
    PhoneLinkWindows& operator=(const PhoneLinkWindows&) = default;
};
