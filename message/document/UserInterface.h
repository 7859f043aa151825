// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/suite/MessageBoxTypes.h"

#include <QString>

#include <cstdint>

// How the message core reaches the user: texts of the language module and the program's
// message box. The composer implements it; tests implement it to see what would be shown.
// UI thread only.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    // String `id` of the language module; empty when the module has none.
    virtual QString text(std::uint32_t id) const = 0;
    // Shows `text` with the buttons and icon of `type` (mb::); answers as mb::Answer.
    virtual int messageBox(const QString& text, unsigned type, unsigned helpId = 0) = 0;
};
