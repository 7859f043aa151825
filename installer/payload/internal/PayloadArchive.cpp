// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/payload/internal/PayloadArchive.h"

#include "installer/payload/PayloadLayout.h"
#include "installer/payload/internal/ItemName.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace payload {
namespace {

// Finds a 7z archive behind a marker in a mapped program file and decodes its items in order with
// libarchive. open() maps the file, collects the offsets where an intact start header follows a
// marker, and keeps the first one that probe() can walk into. forEachItem() builds a StreamState
// and a decoder for each walk and hands items to a visitor until one returns a result;
// readByName() is built on such a visitor. The ItemData borrows the walk's decoder, so it must not
// be kept after the visitor returns.
struct ReadFree {
    void operator()(archive* handle) const { archive_read_free(handle); }
};
using DecoderPtr = std::unique_ptr<archive, ReadFree>;

// The stream callbacks hand libarchive the mapped image itself, so nothing is copied before
// decoding. Positions are relative to the byte after the marker.
struct StreamState {
    const std::uint8_t* data;
    std::int64_t size;
    std::int64_t position;
};

la_ssize_t readStream(archive*, void* client, const void** buffer)
{
    auto* stream = static_cast<StreamState*>(client);
    // The whole rest of the image goes out as one block. Unless a seek moves back, the next call
    // returns 0, which libarchive takes as the end of the input.
    const std::int64_t available = std::max<std::int64_t>(0, stream->size - stream->position);
    *buffer = stream->data + std::min(stream->position, stream->size);
    stream->position += available;
    return static_cast<la_ssize_t>(available);
}

la_int64_t seekStream(archive*, void* client, la_int64_t offset, int whence)
{
    auto* stream = static_cast<StreamState*>(client);
    std::int64_t origin = 0;
    if (whence == SEEK_CUR)
        origin = stream->position;
    else if (whence == SEEK_END)
        origin = stream->size;
    // SEEK_SET keeps the origin at 0. With a size of 1000, SEEK_END and an offset of -32 give 968.
    // A target equal to the size is allowed; the read after it returns 0.
    const std::int64_t target = origin + offset;
    if (target < 0 || target > stream->size)
        return ARCHIVE_FATAL;
    stream->position = target;
    return target;
}

la_int64_t skipStream(archive*, void* client, la_int64_t request)
{
    auto* stream = static_cast<StreamState*>(client);
    // May skip less than requested, and nothing for a negative request. The seek and read
    // callbacks keep the position within the size, so the upper bound of the clamp is not
    // negative.
    const std::int64_t skipped = std::clamp<std::int64_t>(request, 0, stream->size - stream->position);
    stream->position += skipped;
    return skipped;
}

// The decoder keeps a pointer to `stream`, so the StreamState must outlive the returned handle.
// All callbacks have to be set before archive_read_open1(), which starts using them. When a step
// fails, the DecoderPtr frees the half-prepared handle.
DecoderPtr openDecoder(StreamState& stream)
{
    DecoderPtr handle(archive_read_new());
    if (!handle)
        return nullptr;
    archive* a = handle.get();
    if (archive_read_support_format_7zip(a) != ARCHIVE_OK
        || archive_read_set_read_callback(a, readStream) != ARCHIVE_OK
        || archive_read_set_seek_callback(a, seekStream) != ARCHIVE_OK
        || archive_read_set_skip_callback(a, skipStream) != ARCHIVE_OK
        || archive_read_set_callback_data(a, &stream) != ARCHIVE_OK
        || archive_read_open1(a) != ARCHIVE_OK)
        return nullptr;
    return handle;
}

ItemInfo describe(archive_entry* entry)
{
    ItemInfo info;
    const char* utf8 = archive_entry_pathname_utf8(entry);
    // libarchive returns null when it cannot give the name as UTF-8; the name is then read in the
    // local encoding.
    info.name = utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(archive_entry_pathname(entry));
    info.name = normalizeSeparators(info.name);
    // Whatever is not a directory counts as a file.
    info.isFile = archive_entry_filetype(entry) != AE_IFDIR;
    info.executable = (archive_entry_perm(entry) & 0100) != 0;
    return info;
}

// A 7z archive opens with a 32-byte start header: the signature, two version bytes, the CRC-32
// of the next 20 bytes (little-endian) and those 20 bytes (where the archive database lies).
constexpr std::size_t kStartHeaderSize = 32;
constexpr std::size_t kStartHeaderCrcOffset = 8;
constexpr std::size_t kStartHeaderCoveredOffset = 12;

bool isStartHeader(const std::uint8_t* header)
{
    if (!std::equal(k7zSignature.begin(), k7zSignature.end(), header))
        return false;
    // Put together byte by byte, so neither the host's byte order nor the alignment of the header
    // matters: the bytes 78 56 34 12 give 0x12345678.
    const std::uint32_t stored = static_cast<std::uint32_t>(header[kStartHeaderCrcOffset])
        | static_cast<std::uint32_t>(header[kStartHeaderCrcOffset + 1]) << 8
        | static_cast<std::uint32_t>(header[kStartHeaderCrcOffset + 2]) << 16
        | static_cast<std::uint32_t>(header[kStartHeaderCrcOffset + 3]) << 24;
    const uLong computed = crc32(0L, header + kStartHeaderCoveredOffset,
                                 static_cast<uInt>(kStartHeaderSize - kStartHeaderCoveredOffset));
    return stored == computed;
}

// Offsets of the archives that may start after a marker: each marker that an intact 7z start
// header follows. The program carries the marker and the signature constants itself, perhaps
// side by side, but never with a start header whose CRC matches behind them.
std::vector<std::int64_t> archiveCandidates(const std::uint8_t* image, std::int64_t size)
{
    std::vector<std::int64_t> candidates;
    const std::uint8_t* end = image + size;
    const std::boyer_moore_horspool_searcher searcher(kPayloadMarker.begin(), kPayloadMarker.end());
    for (const std::uint8_t* from = image;;) {
        const std::uint8_t* hit = std::search(from, end, searcher);
        if (hit == end)
            return candidates;
        const std::uint8_t* archiveStart = hit + kPayloadMarker.size();
        // The length is tested first because isStartHeader() reads 32 bytes; a marker close to the
        // end of the image would otherwise lead it past the mapping.
        if (end - archiveStart >= static_cast<std::ptrdiff_t>(kStartHeaderSize) && isStartHeader(archiveStart))
            candidates.push_back(archiveStart - image);
        // Goes on one byte after the hit, not after the whole marker, so that a hit which is no
        // candidate cannot hide a marker overlapping it.
        from = hit + 1;
    }
}

} // namespace

std::optional<DataBlock> ItemData::next(bool& failed)
{
    DataBlock block;
    la_int64_t offset = 0;
    const int status = archive_read_data_block(m_handle, &block.data, &block.size, &offset);
    if (status == ARCHIVE_EOF)
        return std::nullopt;
    // A CRC mismatch arrives as a warning with the last block; treat it as the error it is.
    if (status != ARCHIVE_OK) {
        // nullopt alone does not tell an error from the end of the item. The flag is only set here
        // and not cleared, so the caller must start with false.
        failed = true;
        return std::nullopt;
    }
    block.offset = offset;
    return block;
}

std::unique_ptr<PayloadArchive> PayloadArchive::open(const QString& programFile, OpenStatus& status)
{
    // NoMarker also stands for a file that cannot be opened, is empty or cannot be mapped.
    status = OpenStatus::NoMarker;
    std::unique_ptr<PayloadArchive> archive(new PayloadArchive);
    archive->m_file.setFileName(programFile);
    if (!archive->m_file.open(QIODevice::ReadOnly) || archive->m_file.size() == 0)
        return nullptr;
    archive->m_imageSize = archive->m_file.size();
    // The mapping belongs to the QFile and ends with it, which is why m_file stays a member as
    // long as m_image is in use.
    archive->m_image = archive->m_file.map(0, archive->m_imageSize);
    if (!archive->m_image)
        return nullptr;
    const std::vector<std::int64_t> candidates = archiveCandidates(archive->m_image, archive->m_imageSize);
    for (const std::int64_t base : candidates) {
        // Must be set before probe(), whose walk starts at m_base. A candidate that fails is
        // passed over for the next one.
        archive->m_base = base;
        if (archive->probe()) {
            status = OpenStatus::Opened;
            return archive;
        }
    }
    // Damaged means that a start header was intact but no candidate could be walked. Markers
    // without an intact start header leave NoMarker.
    if (!candidates.empty())
        status = OpenStatus::Damaged;
    return nullptr;
}

PayloadArchive::~PayloadArchive() = default;

// The visitor stops at the first item without decoding its data. An archive with no items passes
// as well, because the end of the archive also gives Ok.
bool PayloadArchive::probe()
{
    // Reading the first header makes the decoder parse the archive database.
    return forEachItem([](const ItemInfo&, ItemData&) {
               return std::optional<PayloadResult>(PayloadResult::Ok);
           })
        == PayloadResult::Ok;
}

PayloadResult PayloadArchive::forEachItem(const Visitor& visit)
{
    // Declared before the decoder, so that it is destroyed after it: the decoder's callbacks point
    // to this object.
    StreamState stream{m_image + m_base, m_imageSize - m_base, 0};
    DecoderPtr decoder = openDecoder(stream);
    if (!decoder)
        return PayloadResult::Failed;
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(decoder.get(), &entry);
        if (status == ARCHIVE_EOF)
            return PayloadResult::Ok;
        // Warnings end the walk too, not only fatal errors.
        if (status != ARCHIVE_OK)
            return PayloadResult::Failed;
        ItemData data(decoder.get());
        // A visitor may leave the data unread or partly read; the next header call skips what
        // remains of the item.
        if (const std::optional<PayloadResult> stop = visit(describe(entry), data))
            return *stop;
    }
}

PayloadResult PayloadArchive::readByName(const QString& wanted, ByteVector& out)
{
    bool found = false;
    const PayloadResult result = forEachItem([&](const ItemInfo& item, ItemData& data) -> std::optional<PayloadResult> {
        if (!item.isFile || !nameEndsWith(item.name, wanted))
            return std::nullopt;
        found = true;
        // Gathered apart from `out`, so that an item failing half-way leaves the caller's bytes
        // unchanged.
        ByteVector bytes;
        bool failed = false;
        while (const std::optional<DataBlock> block = data.next(failed)) {
            const auto* first = static_cast<const std::uint8_t*>(block->data);
            // Blocks are placed by their offset, not simply appended: one of 100 bytes at offset
            // 4096 needs a length of 4196. The buffer grows only when a block reaches beyond its
            // end.
            const std::size_t end = static_cast<std::size_t>(block->offset) + block->size;
            if (bytes.size() < end)
                bytes.resize(end);
            std::copy(first, first + block->size, bytes.begin() + block->offset);
        }
        if (failed)
            return PayloadResult::Failed;
        out.insert(out.end(), bytes.begin(), bytes.end());
        return PayloadResult::Ok;
    });
    // Ok without a match means that the walk reached the end of the archive, which becomes
    // NotFound. A failure of the walk is passed on even when nothing matched.
    return found || result != PayloadResult::Ok ? result : PayloadResult::NotFound;
}

} // namespace payload
