// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/ElementClipboardBlock.h"

#include <QtEndian>

#include <limits>

namespace {

// Packs an element, the sender's window and its folder path into one flat byte block, and takes
// such a block apart again. Build works out the full size first, then fills header, folder and
// record into a single buffer. Read and Record both go through SplitBlock, which checks the stored
// sizes against the bytes given before it hands out views. Read then decodes the folder and builds
// the element, while Record stops at the view.
constexpr std::size_t kTotalSizeOffset = 0;
constexpr std::size_t kSenderWindowOffset = 4;
constexpr std::size_t kFolderSizeOffset = 8;
constexpr std::size_t kFolderOffset = 12;
constexpr std::size_t kCharSize = 2;

std::span<const std::byte> AsBytes(QByteArrayView view)
{
    return std::as_bytes(std::span(view.data(), static_cast<std::size_t>(view.size())));
}

std::uint32_t ReadWord(std::span<const std::byte> bytes, std::size_t offset)
{
    return qFromLittleEndian<std::uint32_t>(bytes.data() + offset);
}

// The block as far as its own total size reaches, when its header and folder fit into it.
struct BlockParts {
    std::span<const std::byte> folder;  // without its NUL
    std::span<const std::byte> record;
};

// The spans point into the caller's bytes and are valid only as long as those are. A
// four-character folder gives F = 10: its text is the 8 bytes from offset 12, and the record
// starts at 22.
std::optional<BlockParts> SplitBlock(QByteArrayView view)
{
    const std::span<const std::byte> bytes = AsBytes(view);
    if (bytes.size() < kFolderOffset)
        return std::nullopt;
    const std::size_t total = ReadWord(bytes, kTotalSizeOffset);
    // Bytes beyond the total are tolerated and cut off. A total under 12 would make `total -
    // kFolderOffset` wrap below.
    if (total < kFolderOffset || total > bytes.size())
        return std::nullopt;
    const std::span<const std::byte> block = bytes.first(total);
    const std::size_t folderSize = ReadWord(block, kFolderSizeOffset);
    // F counts the NUL, so even an empty path has 2; less would wrap the subtraction that strips
    // it.
    if (folderSize < kCharSize || folderSize % kCharSize != 0 || folderSize > total - kFolderOffset)
        return std::nullopt;
    const std::span<const std::byte> folder = block.subspan(kFolderOffset, folderSize - kCharSize);
    if (qFromLittleEndian<std::uint16_t>(folder.data() + folder.size()) != 0)
        return std::nullopt;  // the path must end where F says
    return BlockParts{folder, block.subspan(kFolderOffset + folderSize)};
}

std::optional<QString> DecodeFolder(std::span<const std::byte> bytes)
{
    QString folder(static_cast<qsizetype>(bytes.size() / kCharSize), Qt::Uninitialized);
    for (qsizetype i = 0; i < folder.size(); ++i) {
        const std::uint16_t unit = qFromLittleEndian<std::uint16_t>(bytes.data() + i * kCharSize);
        if (unit == 0)
            return std::nullopt;  // a NUL inside the path would cut it short
        folder[i] = QChar(unit);
    }
    return folder;
}

} // namespace

QByteArray ElementClipboardBlock::Build(const CElement& element, std::uint32_t senderWindow, const QString& folder)
{
    const std::size_t folderSize = (static_cast<std::size_t>(folder.size()) + 1) * kCharSize;
    const std::size_t total = kFolderOffset + folderSize + element.GetRecordSize();
    // The total must fit both the 32-bit size field and QByteArray's signed size, since the casts
    // below narrow to these.
    if (total > static_cast<std::size_t>(std::numeric_limits<std::uint32_t>::max())
        || total > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()))
        return QByteArray();

    QByteArray block(static_cast<qsizetype>(total), '\0');
    auto* out = reinterpret_cast<std::byte*>(block.data());
    qToLittleEndian(static_cast<std::uint32_t>(total), out + kTotalSizeOffset);
    qToLittleEndian(senderWindow, out + kSenderWindowOffset);
    qToLittleEndian(static_cast<std::uint32_t>(folderSize), out + kFolderSizeOffset);
    std::size_t at = kFolderOffset;
    for (QChar c : folder) {
        qToLittleEndian(c.unicode(), out + at);
        at += kCharSize;
    }
    at += kCharSize;  // the NUL, already zero

    std::size_t written = 0;
    // The space left is exactly the GetRecordSize() bytes counted above; on failure the partly
    // filled block is dropped.
    if (!element.ToRecord(std::span(out + at, total - at), written))
        return QByteArray();
    return block;
}

std::optional<std::span<const std::byte>> ElementClipboardBlock::Record(QByteArrayView block)
{
    const auto parts = SplitBlock(block);
    if (!parts)
        return std::nullopt;
    return parts->record;
}

std::optional<ElementClipboardBlock::Contents> ElementClipboardBlock::Read(QByteArrayView block)
{
    const auto parts = SplitBlock(block);
    if (!parts)
        return std::nullopt;
    std::optional<QString> folder = DecodeFolder(parts->folder);
    if (!folder)
        return std::nullopt;
    std::size_t used = 0;
    // The record carries its own total, so it can parse well and still leave bytes over; `used`
    // reveals that.
    std::unique_ptr<CElement> element = CElement::FromRecord(parts->record, used);
    // The record must fill the rest of the block exactly.
    if (!element || used != parts->record.size())
        return std::nullopt;
    Contents contents;
    contents.element = std::move(element);
    contents.senderWindow = ReadWord(AsBytes(block), kSenderWindowOffset);
    contents.folder = std::move(*folder);
    return contents;
}
