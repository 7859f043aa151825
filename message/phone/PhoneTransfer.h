// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/phone/ConnectivityLoader.h"
#include "message/phone/PhoneItemId.h"

#include <QByteArray>
#include <QString>

#include <ctime>
#include <optional>

// Reading and writing message items of a phone's folders. Plain functions of one call each:
// they open the phone, do the transfer and close it again. Any thread.

// Item types of a written item.
enum class PhoneItemType : std::uint32_t {
    SavedBack = 6, // a message written back into the folder it was read from
    Sent = 7,      // a message sent to the phone
};

// Folder kinds the composer writes into when no item tells otherwise.
inline constexpr std::uint32_t kOutgoingFolderKind = 2;
inline constexpr std::uint32_t kDraftFolderKind = 5;

// Larger message files are not read: no phone takes a message of this size.
inline constexpr qint64 kMaxMessageFileBytes = 16 * 1024 * 1024;

// The whole file at `path`; nothing when it is missing, unreadable or larger than the limit.
std::optional<QByteArray> readMessageFile(const QString& path);

struct PhoneReadResult {
    SxResult status = SxOk; // the failing call's code
    QByteArray bytes;       // the item's data when status is 0
};

// The item `id` of the phone `deviceId`.
PhoneReadResult readPhoneItem(ConnectivityLoader& loader, const QString& deviceId, const PhoneItemId& id);

// Writes `bytes` as a new item of type SavedBack into the folder of the phone that holds the
// item `id` (listing the folders of `folderType` when it is 4, 5 or 6), else into the draft
// folder kind 5, folder 0. 0 when a result confirmed the write; else the failing call's code,
// or kNoConfirmation.
SxResult savePhoneItem(ConnectivityLoader& loader, const QString& deviceId, const PhoneItemId& id,
                       int folderType, const QByteArray& bytes, std::time_t now);

// Writes `bytes` as a new item of type Sent into folder kind 2, folder 0. Codes as savePhoneItem.
SxResult sendPhoneItem(ConnectivityLoader& loader, const QString& deviceId, const QByteArray& bytes,
                       std::time_t now);

// The time fields of a written item: `now` broken down in UTC, and the C library's time-zone
// and daylight-saving biases in minutes (west of UTC positive, as the library expects).
void setWriteTime(SxItemData& data, std::time_t now);
