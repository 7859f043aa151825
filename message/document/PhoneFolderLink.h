// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The phone item that a message was read from.
struct PhoneItem {
    std::array<std::uint8_t, 8> itemId{};
    // 4, 5 or 6 from the item's "FolderID:" value, else 0.
    int folderType = 0;
};

// The phone link's entry points that the document calls. The phone link implements them; it
// reads items on its own and opens them with CMMSController::OpenMessage(path, true).
// UI thread only.
class PhoneFolderLink {
public:
    virtual ~PhoneFolderLink() = default;

    // True when `path` lies in a phone folder while no supported phone is connected.
    virtual bool isPhoneFolderWithoutDevice(const QString& path) const = 0;
    // Writes the message file at `path` back over `item` in the phone; shows its own errors.
    // True when the phone confirmed the write.
    virtual bool saveToPhoneFolder(const QString& path, const PhoneItem& item) = 0;

protected:
    PhoneFolderLink() = default;
    PhoneFolderLink(const PhoneFolderLink&) = default;
    PhoneFolderLink& operator=(const PhoneFolderLink&) = default;
};
