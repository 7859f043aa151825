// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Opens a web address in the user's browser.
class CURL {
public:
    virtual ~CURL() = default;
    // 1 when a browser was asked to open the address, else 0. Only http and https addresses
    // are handed on, so an address can never start a program of its choosing.
    int Open(const QString& address);
};
