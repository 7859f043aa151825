// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/payload/ByteVector.h"
#include "installer/payload/PayloadResult.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct archive;
struct archive_entry;

namespace payload {

// One block of an item's decoded bytes, valid until the next read.
struct DataBlock {
    const void* data = nullptr;
    std::size_t size = 0;
    std::int64_t offset = 0; // position of the block inside the item
};

// Reads the decoded bytes of the current item in blocks.
class ItemData {
public:
    explicit ItemData(archive* handle) : m_handle(handle) {}
    // The next block; nullopt at the end of the item. `failed` is set on a decoder or CRC
    // error.
    std::optional<DataBlock> next(bool& failed);

private:
    archive* m_handle;
};

struct ItemInfo {
    QString name; // relative, "/" as separator
    bool isFile = true;
    bool executable = false; // the archive records an owner-execute bit
};

// The 7z archive appended to a program file, mapped into memory and decoded with libarchive
// from read and seek callbacks relative to the byte after the marker. Every walk opens a fresh
// decoder, so walks do not depend on each other; the caller serialises them.
class PayloadArchive {
public:
    enum class OpenStatus { Opened, NoMarker, Damaged };

    static std::unique_ptr<PayloadArchive> open(const QString& programFile, OpenStatus& status);
    ~PayloadArchive();

    // Offset of the archive's first byte in the program file.
    std::int64_t base() const { return m_base; }

    // Decodes the first item whose name ends with `wanted` into `out` (appended):
    // Ok, NotFound or Failed.
    PayloadResult readByName(const QString& wanted, ByteVector& out);

    // Hands every item to `visit` in archive order; stops when `visit` says so
    // Ok after the last item, Failed when the archive cannot be decoded.
    // `visit` returns nullopt to go on, or the result to stop with.
    using Visitor = std::function<std::optional<PayloadResult>(const ItemInfo&, ItemData&)>;
    PayloadResult forEachItem(const Visitor& visit);

private:
    PayloadArchive() = default;
    bool probe();

    QFile m_file;
    const std::uint8_t* m_image = nullptr;
    std::int64_t m_imageSize = 0;
    std::int64_t m_base = 0;
};

} // namespace payload
