// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/phone/SendWorker.h"

#include "message/phone/PhoneTransfer.h"

// Reads the file before opening the phone, so an unreadable file starts no session, and turns each
// outcome into a status and a code.
SendResult TransferThread(const SendJob& job, ConnectivityLoader& loader, std::time_t now)
{
    const auto bytes = readMessageFile(job.filePath);
    if (!bytes)
        return {kSendFileUnreadable, 0};
    const SxResult written = sendPhoneItem(loader, job.deviceId, *bytes, now);
    if (written != SxOk)
        return {kSendConnectivityFailed, static_cast<std::uint32_t>(written)};
    return {kSendDone, 0};
}
