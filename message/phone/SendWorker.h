// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <ctime>

class ConnectivityLoader;

// Results of sending a message file to a phone.
enum SendStatus : std::uint32_t {
    kSendDone = 0,
    kSendFileUnreadable = 0x81000001u,
    // A connectivity call failed, or no result confirmed the write; the code says which.
    kSendConnectivityFailed = 0x81000002u,
};

// What the send worker is given: copies, so nothing of the caller's is touched while it runs.
struct SendJob {
    QString deviceId;
    QString filePath;
};

struct SendResult {
    std::uint32_t status = kSendDone;
    std::uint32_t code = 0; // with kSendConnectivityFailed: the failing call's code
};

// The send worker: reads the message file and writes it into the phone's outgoing folder as a
// sent message, stamped with `now`. Runs on a worker thread; blocks for the whole transfer.
SendResult TransferThread(const SendJob& job, ConnectivityLoader& loader, std::time_t now);
