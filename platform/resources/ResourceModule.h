// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Resource types. Numeric ids are shared between types, as in any resource module, so a lookup
// always names both.
namespace restype {
inline constexpr char kString[] = "STRING";          // UTF-8 text
inline constexpr char kDialog[] = "DIALOG";          // DialogTemplate::encode()
inline constexpr char kMenu[] = "MENU";              // MenuTemplate::encode()
inline constexpr char kAccelerator[] = "ACCELERATOR"; // AcceleratorTable::encode()
inline constexpr char kPng[] = "PNG";                // PNG file bytes
inline constexpr char kColorTable[] = "COLOR_TABLE"; // u32 count, then count COLORREFs (LE)
} // namespace restype

// A resource module: a read-only set of blobs keyed by (type, id), loaded from a file as data
// (nothing in it runs).
//
// File layout (all integers little-endian):
//   offset  size  field
//   0       4     magic "ZRES"
//   4       2     format version (1)
//   6       2     reserved, 0
//   8       4     entry count N
//   12      4     offset of the directory
//   dir     28*N  entries: type name (16 bytes, ASCII, NUL-padded), id (u32),
//                 data offset (u32), data size (u32)
// Every data range must lie inside the file.
class ResourceModule {
public:
    static constexpr std::uint32_t kMaxEntries = 65536; // far above any module we build
    static constexpr int kTypeNameSize = 16;

    // nullopt when the file cannot be read or is not a well-formed module.
    static std::optional<ResourceModule> load(const QString& path);
    static std::optional<ResourceModule> fromData(const QByteArray& bytes);

    bool contains(const char* type, std::uint32_t id) const;
    // The blob, or nullopt when the module has none of that type and id.
    std::optional<QByteArray> data(const char* type, std::uint32_t id) const;
    // The string with that id; an empty string when missing.
    QString string(std::uint32_t id) const;

    const QString& path() const { return m_path; }

private:
    struct Entry {
        QByteArray type;
        std::uint32_t id = 0;
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };
    const Entry* find(const char* type, std::uint32_t id) const;

    QByteArray m_bytes;
    std::vector<Entry> m_entries;
    QString m_path;
};

// Builds the bytes of a module; a later add() of the same type and id replaces the earlier one.
class ResourceModuleWriter {
public:
    // false when the type name does not fit the directory field.
    bool add(const QByteArray& type, std::uint32_t id, const QByteArray& data);
    QByteArray serialize() const;

private:
    struct Item {
        QByteArray type;
        std::uint32_t id;
        QByteArray data;
    };
    std::vector<Item> m_items;
};
