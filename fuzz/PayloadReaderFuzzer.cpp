// SPDX-License-Identifier: GPL-3.0-or-later
// A damaged bundle: the input is the 7z archive behind the payload marker. Its start header CRCs
// are set to match the bytes, since a mutated archive would otherwise never get past them.
#include "fuzz/FuzzSupport.h"
#include "installer/payload/PayloadLayout.h"
#include "installer/payload/PayloadReader.h"

#include <QDir>

#include <zlib.h>

namespace {

// 7z start header: signature (6), version (2), start header CRC (4) over the next 20 bytes:
// next header offset (8, from byte 32), next header size (8), next header CRC (4).
constexpr qsizetype kStartHeaderSize = 32;

std::uint64_t readLittleEndian64(const QByteArray& bytes, qsizetype offset)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

void writeLittleEndian32(QByteArray& bytes, qsizetype offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t crcOf(const QByteArray& bytes, qsizetype offset, qsizetype length)
{
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + offset), static_cast<uInt>(length)));
}

void matchHeaderCrcs(QByteArray& archive)
{
    if (archive.size() < kStartHeaderSize)
        return;
    const std::uint64_t nextOffset = readLittleEndian64(archive, 12);
    const std::uint64_t nextSize = readLittleEndian64(archive, 20);
    const auto available = static_cast<std::uint64_t>(archive.size() - kStartHeaderSize);
    if (nextOffset <= available && nextSize <= available - nextOffset)
        writeLittleEndian32(archive, 28, crcOf(archive, kStartHeaderSize + static_cast<qsizetype>(nextOffset),
                                               static_cast<qsizetype>(nextSize)));
    writeLittleEndian32(archive, 8, crcOf(archive, 12, 20));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray archive = fuzzsupport::bytesOf(data, size);
    matchHeaderCrcs(archive);
    QByteArray program = QByteArrayLiteral("\x7f" "ELF program image");
    program.append(reinterpret_cast<const char*>(payload::kPayloadMarker.data()), payload::kPayloadMarker.size());
    program += archive;
    const QString path = fuzzsupport::writeScratchFile(QStringLiteral("installer"), program);

    CPayloadReader reader;
    if (reader.Open(path, nullptr) != PayloadResult::Ok)
        return 0;
    ByteVector bytes;
    reader.ReadItem(QStringLiteral("Configuration.icf"), bytes);
    const QString target = fuzzsupport::scratchPath(QStringLiteral("target"));
    reader.SetTargetFolder(target);
    reader.UnpackAll();

    const QStringList beside = QDir(fuzzsupport::scratchPath(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    fuzzsupport::require(beside == QStringList({QStringLiteral("installer"), QStringLiteral("target")}),
                         "an item was written outside the target folder");
    fuzzsupport::require(QDir(target).removeRecursively(), "cannot clear the target folder");
    return 0;
}
