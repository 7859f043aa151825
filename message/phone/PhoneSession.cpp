// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/phone/PhoneSession.h"

namespace {

// The connection options the composer opens a phone with.
const std::uint32_t kOpenOptions = 1;
constexpr std::uint32_t kOpenMode = 5;

} // namespace

// Runs the four library calls as a chain that stops at the first failure and leaves that code in
// m_status. The flags and handles set on the way tell the destructor how far the chain came.
PhoneSession::PhoneSession(ConnectivityLoader& loader, const QString& deviceId)
    : m_loader(loader)
{
    m_status = loader.SXAPI_Initialize(kApiVersion, 0);
    if (m_status != SxOk)
        return;
    m_initialised = true;
    m_status = loader.LXOpenSX(reinterpret_cast<const char16_t*>(deviceId.utf16()), &kOpenOptions,
                               kOpenMode, &m_connection);
    if (m_status != SxOk) {
        // Whatever a failed open left in the handle, null keeps the destructor from closing it.
        m_connection = nullptr;
        return;
    }
    m_folderInfo.size = sizeof(SxFolderInfo);
    m_status = loader.SXGetFolderInfo(m_connection, &m_folderInfo);
    if (m_status != SxOk)
        return;
    m_haveFolderInfo = true;
    m_status = loader.SXBeginOperation(m_connection, 0, &m_operation);
    // Success without a handle counts as a failure, so an open session has an operation until
    // endOperation.
    if (m_status == SxOk && !m_operation)
        m_status = kNoConfirmation;
    if (m_status != SxOk)
        m_operation = nullptr;
}

void PhoneSession::endOperation()
{
    if (m_operation)
        m_loader.SXEndOperation(m_operation);
    // Cleared so that the destructor's call after an earlier one ends nothing.
    m_operation = nullptr;
}

PhoneSession::~PhoneSession()
{
    endOperation();
    if (m_haveFolderInfo)
        m_loader.SXFreeFolderInfoStructure(&m_folderInfo);
    if (m_connection)
        m_loader.LXCloseSX(m_connection);
    if (m_initialised)
        m_loader.SXAPI_Terminate(0);
}
