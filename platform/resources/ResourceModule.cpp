// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resources/ResourceModule.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kMagic[4] = {'Z', 'R', 'E', 'S'};
constexpr std::uint16_t kVersion = 1;
constexpr int kHeaderSize = 16;
// The 16 name bytes plus three 32-bit numbers: id, offset and size, 28 bytes in all.
constexpr int kEntrySize = ResourceModule::kTypeNameSize + 12;
// A module holds texts, templates and skin pictures; anything larger is not one of ours.
constexpr qint64 kMaxFileSize = 256 * 1024 * 1024;

// Works at any address, which matters because blobs of arbitrary length give no alignment
// guarantee for what follows.
std::uint32_t readU32(const char* p)
{
    return qFromLittleEndian<std::uint32_t>(p);
}

void appendU32(QByteArray& out, std::uint32_t value)
{
    char buf[4];
    qToLittleEndian(value, buf);
    out.append(buf, 4);
}

// A name that fills all 16 bytes has no terminating NUL, so the length has to be bounded by the
// field.
QByteArray typeName(const char* field)
{
    const auto length = static_cast<qsizetype>(strnlen(field, ResourceModule::kTypeNameSize));
    return QByteArray(field, length);
}

} // namespace

std::optional<ResourceModule> ResourceModule::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return std::nullopt;
    auto module = fromData(file.readAll());
    // Only a module loaded from a file has a path; one made by fromData directly keeps an empty
    // one.
    if (module)
        module->m_path = path;
    return module;
}

// Checks the header, then the directory's extent, then each entry's range. Later lookups use the
// stored offsets without checking them again, so nothing may be accepted here that points outside
// `bytes`.
std::optional<ResourceModule> ResourceModule::fromData(const QByteArray& bytes)
{
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.constData(), kMagic, 4) != 0)
        return std::nullopt;
    const char* base = bytes.constData();
    if (qFromLittleEndian<std::uint16_t>(base + 4) != kVersion)
        return std::nullopt;
    const std::uint32_t count = readU32(base + 8);
    // Kept in 64 bits so that the sum below cannot wrap around.
    const std::uint64_t directory = readU32(base + 12);
    const auto fileSize = static_cast<std::uint64_t>(bytes.size());
    if (count > kMaxEntries || directory + std::uint64_t(count) * kEntrySize > fileSize)
        return std::nullopt;

    ResourceModule module;
    module.m_entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const char* p = base + directory + std::uint64_t(i) * kEntrySize;
        Entry entry{typeName(p), readU32(p + kTypeNameSize), readU32(p + kTypeNameSize + 4),
                    readU32(p + kTypeNameSize + 8)};
        // Added in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits and
        // seem to fit.
        if (std::uint64_t(entry.offset) + entry.size > fileSize)
            return std::nullopt;
        module.m_entries.push_back(std::move(entry));
    }
    module.m_bytes = bytes;
    return module;
}

// A linear search in directory order; if a file repeats a type and id, the first entry counts. The
// comparison of types is case-sensitive.
const ResourceModule::Entry* ResourceModule::find(const char* type, std::uint32_t id) const
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.id == id && e.type == type;
    });
    return it == m_entries.end() ? nullptr : &*it;
}

bool ResourceModule::contains(const char* type, std::uint32_t id) const
{
    return find(type, id) != nullptr;
}

std::optional<QByteArray> ResourceModule::data(const char* type, std::uint32_t id) const
{
    const Entry* entry = find(type, id);
    if (!entry)
        return std::nullopt;
    // The caller gets its own QByteArray, which remains usable after the module is gone.
    return m_bytes.mid(entry->offset, entry->size);
}

QString ResourceModule::string(std::uint32_t id) const
{
    const auto bytes = data(restype::kString, id);
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

bool ResourceModuleWriter::add(const QByteArray& type, std::uint32_t id, const QByteArray& data)
{
    // A NUL inside the name would end it early when typeName reads it back, so the entry could not
    // be found under its full name.
    if (type.isEmpty() || type.size() > ResourceModule::kTypeNameSize || type.contains('\0'))
        return false;
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const Item& item) {
        return item.id == id && item.type == type;
    });
    if (it != m_items.end())
        it->data = data;
    else
        m_items.push_back({type, id, data});
    return true;
}

// Writes header, directory and blobs in that order, without gaps, with the entries in the order
// they were first added.
QByteArray ResourceModuleWriter::serialize() const
{
    QByteArray out(kMagic, 4);
    out.append(char(kVersion & 0xFF)).append(char(kVersion >> 8)).append(2, '\0');
    appendU32(out, static_cast<std::uint32_t>(m_items.size()));
    appendU32(out, kHeaderSize);

    // Blobs start right after the directory. Two items of 5 and 3 bytes give 16 + 2 * 28 = 72 for
    // the first and 77 for the second, 80 bytes in total.
    std::uint32_t offset = kHeaderSize + static_cast<std::uint32_t>(m_items.size()) * kEntrySize;
    for (const Item& item : m_items) {
        QByteArray name = item.type;
        name.resize(ResourceModule::kTypeNameSize, '\0');
        out.append(name);
        appendU32(out, item.id);
        appendU32(out, offset);
        appendU32(out, static_cast<std::uint32_t>(item.data.size()));
        offset += static_cast<std::uint32_t>(item.data.size());
    }
    // Must run in the same order as the loop above, which has already fixed each blob's offset.
    for (const Item& item : m_items)
        out.append(item.data);
    return out;
}
