// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace engines {
class IPhoneModelDatabase;
}

// What the phone-model database says about sending. UI thread.

// A number of the database, read as a decimal text; a text that is not one counts as 0.
int phoneModelNumber(const QString& text);

// The models the device selection offers, joined by ";": every model marked "MPAPI_MSGServer"
// 1, then every model that the product "ZN" lists.
QString supportedPhoneModels(engines::IPhoneModelDatabase& database);

// Whether a phone of `model` takes a message of `fileSize` bytes: "PhoneType" 0 takes any
// size, 1 up to "MMSMaxSize" (102400 when that is missing or below 1), any other type none.
bool phoneTakesMessage(engines::IPhoneModelDatabase& database, const QString& model, qint64 fileSize);
