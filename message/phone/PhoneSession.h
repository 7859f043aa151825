// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/phone/ConnectivityLoader.h"

#include <QString>

// One use of a phone through the connectivity library: initialise the library, open the
// phone, get its folder information and begin an operation, in this order. The destructor
// undoes in reverse order what was obtained. Any thread (the loader is locked).
class PhoneSession {
public:
    // The library version the composer speaks.
    static constexpr std::uint32_t kApiVersion = 30;

    PhoneSession(ConnectivityLoader& loader, const QString& deviceId);
    ~PhoneSession();
    PhoneSession(const PhoneSession&) = delete;
    PhoneSession& operator=(const PhoneSession&) = delete;

    // 0 when every step succeeded; else the first failing call's code, or
    // kNoConfirmation when the library began no operation.
    SxResult status() const { return m_status; }
    bool isOpen() const { return m_status == SxOk; }

    ConnectivityLoader& loader() const { return m_loader; }
    SxHandle connection() const { return m_connection; }
    SxHandle operation() const { return m_operation; }

    // Ends the operation before the session ends (data read in it stays until freed).
    void endOperation();

private:
    ConnectivityLoader& m_loader;
    SxResult m_status = SxOk;
    bool m_initialised = false;
    SxHandle m_connection = nullptr;
    bool m_haveFolderInfo = false;
    SxFolderInfo m_folderInfo{};
    SxHandle m_operation = nullptr;
};

// The composer's own transfer code: the library accepted the write but no result confirmed it.
inline constexpr SxResult kNoConfirmation = static_cast<SxResult>(0x80100010u);
