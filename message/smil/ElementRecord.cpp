// SPDX-License-Identifier: GPL-3.0-or-later
// The element record: CElement's flat binary form, used for copy and paste and for dragging
// between composers. Little-endian 32-bit words, UTF-16LE strings each ended by one NUL, no
// padding.
//
//   offset  size  field
//   0       4     total bytes of this record, descendants' records included
//   4       4     number of child records after the strings
//   8       4     kind (ElementKind)
//   12      4     fill (FillMode)
//   16      4     repeat count
//   20      8     begin: unit, value
//   28      8     end: unit, value
//   36      8     dur: unit, value
//   44      8     clip-begin: unit, value
//   52      8     clip-end: unit, value
//   60      var   17 strings: the ten attributes, then test attributes 0 to 6; unset = NUL alone
//   ...     var   the children's records in child order
#include "message/smil/Element.h"

#include <QtEndian>

#include <limits>

namespace {

constexpr std::size_t kTotalSizeOffset = 0;
constexpr std::size_t kChildCountOffset = 4;
constexpr std::size_t kKindOffset = 8;
constexpr std::size_t kFillOffset = 12;
constexpr std::size_t kRepeatOffset = 16;
constexpr std::size_t kTimesOffset = 20;
constexpr std::size_t kHeaderSize = 60;
constexpr int kRecordStringCount = 17;
constexpr int kRecordTestAttributeCount = kRecordStringCount - kElementAttributeCount;
constexpr std::size_t kCharSize = 2;
constexpr std::size_t kMinRecordSize = kHeaderSize + kRecordStringCount * kCharSize;  // 94

// Records arrive from other processes. The SMIL files we write nest at most 255 levels, so a
// deeper record cannot come from a presentation and would only exhaust the stack.
constexpr int kMaxRecordDepth = 255;

std::uint32_t ReadWord(std::span<const std::byte> bytes, std::size_t offset)
{
    return qFromLittleEndian<std::uint32_t>(bytes.data() + offset);
}

void WriteWord(std::byte* out, std::uint32_t value)
{
    qToLittleEndian(value, out);
}

bool IsKnownKind(std::uint32_t kind)
{
    return kind < static_cast<std::uint32_t>(kElementKindCount);
}

bool IsKnownUnit(std::uint32_t unit)
{
    return unit == static_cast<std::uint32_t>(TimeUnit::Indefinite)
        || unit == static_cast<std::uint32_t>(TimeUnit::Milliseconds)
        || unit == static_cast<std::uint32_t>(TimeUnit::NotSet);
}

// The media files named by src lie in the sender's temporary folder; anything but a plain name
// there could make the paste read or copy files elsewhere.
bool IsPlainFileName(const QString& name)
{
    return name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\'));
}

// One NUL-terminated UTF-16LE string at `offset` of `record`, and the offset behind its NUL.
struct PackedString {
    QString text;
    std::size_t next;
};

std::optional<PackedString> ReadPackedString(std::span<const std::byte> record, std::size_t offset)
{
    std::size_t length = 0;
    while (true) {
        const std::size_t at = offset + length * kCharSize;
        if (at + kCharSize > record.size())
            return std::nullopt;  // no NUL before the end of the record
        if (qFromLittleEndian<std::uint16_t>(record.data() + at) == 0)
            break;
        ++length;
    }
    QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
    for (std::size_t i = 0; i < length; ++i)
        text[static_cast<qsizetype>(i)] = QChar(qFromLittleEndian<std::uint16_t>(record.data() + offset + i * kCharSize));
    return PackedString{text, offset + (length + 1) * kCharSize};
}

// The record at the start of `bytes` as far as its total size reaches, when that is plausible.
std::optional<std::span<const std::byte>> RecordSpan(std::span<const std::byte> bytes)
{
    if (bytes.size() < kHeaderSize)
        return std::nullopt;
    const std::uint32_t total = ReadWord(bytes, kTotalSizeOffset);
    if (total < kMinRecordSize || total > bytes.size())
        return std::nullopt;
    return bytes.first(total);
}

} // namespace

class ElementRecordWriter {
public:
    static std::size_t Size(const CElement& element)
    {
        std::size_t size = kMinRecordSize;
        ForEachString(element, [&size](const QString& s) { size += static_cast<std::size_t>(s.size()) * kCharSize; });
        for (const auto& child : element.m_children)
            size += Size(*child);
        return size;
    }

    // Writes the record at `out`, which has room for Size(element) bytes; answers the bytes written.
    static std::size_t Write(const CElement& element, std::byte* out)
    {
        WriteWord(out + kChildCountOffset, static_cast<std::uint32_t>(element.m_children.size()));
        WriteWord(out + kKindOffset, static_cast<std::uint32_t>(element.m_kind));
        WriteWord(out + kFillOffset, static_cast<std::uint32_t>(element.m_fill));
        WriteWord(out + kRepeatOffset, element.m_repeat);
        std::size_t at = kTimesOffset;
        for (const TimeValue& time : element.m_times) {
            WriteWord(out + at, static_cast<std::uint32_t>(time.unit));
            WriteWord(out + at + 4, time.value);
            at += 8;
        }
        ForEachString(element, [out, &at](const QString& s) {
            for (QChar c : s) {
                qToLittleEndian(c.unicode(), out + at);
                at += kCharSize;
            }
            qToLittleEndian(std::uint16_t{0}, out + at);
            at += kCharSize;
        });
        for (const auto& child : element.m_children)
            at += Write(*child, out + at);
        WriteWord(out + kTotalSizeOffset, static_cast<std::uint32_t>(at));
        return at;
    }

private:
    template <typename Visit>
    static void ForEachString(const CElement& element, Visit visit)
    {
        for (int i = 0; i < kElementAttributeCount; ++i)
            visit(element.m_attributes.Get(i));
        for (int i = 0; i < kRecordTestAttributeCount; ++i)
            visit(element.TestAttributeAt(i));
    }
};

class ElementRecordReader {
public:
    static std::unique_ptr<CElement> Read(std::span<const std::byte> bytes, int depth, std::size_t& used)
    {
        used = 0;
        const auto record = RecordSpan(bytes);
        if (!record || depth > kMaxRecordDepth)
            return nullptr;
        auto element = ReadHeader(*record);
        if (!element)
            return nullptr;

        used = kHeaderSize;
        std::size_t at = kHeaderSize;
        for (int i = 0; i < kRecordStringCount; ++i) {
            const auto packed = ReadPackedString(*record, at);
            if (!packed)
                return nullptr;
            if (!packed->text.isEmpty() && !StoreString(*element, i, packed->text))
                return nullptr;
            at = packed->next;
        }

        // Every child record takes at least kMinRecordSize bytes of what is left.
        const std::uint32_t childCount = ReadWord(*record, kChildCountOffset);
        if (childCount > (record->size() - at) / kMinRecordSize) {
            used = at;
            return nullptr;
        }
        const CElement* previous = nullptr;
        for (std::uint32_t i = 0; i < childCount; ++i) {
            std::size_t childUsed = 0;
            auto child = Read(record->subspan(at), depth + 1, childUsed);
            if (!child) {
                used = at;
                return nullptr;
            }
            const CElement* linked = child.get();
            element->InsertChild(std::move(child), previous);
            previous = linked;
            at += childUsed;
        }
        used = at;
        // The total must describe exactly this element and its children.
        if (at != record->size())
            return nullptr;
        return element;
    }

private:
    static std::unique_ptr<CElement> ReadHeader(std::span<const std::byte> record)
    {
        const std::uint32_t kind = ReadWord(record, kKindOffset);
        if (!IsKnownKind(kind))
            return nullptr;
        auto element = std::make_unique<CElement>();
        element->m_kind = static_cast<ElementKind>(kind);
        element->m_fill = static_cast<FillMode>(ReadWord(record, kFillOffset));
        element->m_repeat = ReadWord(record, kRepeatOffset);
        std::size_t at = kTimesOffset;
        for (TimeValue& time : element->m_times) {
            const std::uint32_t unit = ReadWord(record, at);
            if (!IsKnownUnit(unit))
                return nullptr;
            time = TimeValue{static_cast<TimeUnit>(unit), ReadWord(record, at + 4)};
            at += 8;
        }
        return element;
    }

    static bool StoreString(CElement& element, int index, const QString& text)
    {
        if (index >= kElementAttributeCount) {
            element.TestAttributeSlotFor(index - kElementAttributeCount) = text;
            return true;
        }
        if (index == static_cast<int>(ElementAttribute::Src) && !IsPlainFileName(text))
            return false;
        element.m_attributes.Set(index, text);
        return true;
    }
};

std::size_t CElement::GetRecordSize() const
{
    return ElementRecordWriter::Size(*this);
}

int CElement::ToRecord(std::span<std::byte> buffer, std::size_t& size) const
{
    const std::size_t needed = GetRecordSize();
    if (needed > buffer.size() || needed > std::numeric_limits<std::uint32_t>::max()) {
        size = needed;
        return 0;
    }
    size = ElementRecordWriter::Write(*this, buffer.data());
    return 1;
}

std::unique_ptr<CElement> CElement::FromRecord(std::span<const std::byte> buffer, std::size_t& used)
{
    return ElementRecordReader::Read(buffer, 1, used);
}

std::optional<QString> CElement::GetPackedString(std::span<const std::byte> record, int index)
{
    const auto bounded = RecordSpan(record);
    if (!bounded || index < 0 || index >= kRecordStringCount)
        return std::nullopt;
    std::size_t at = kHeaderSize;
    for (int i = 0;; ++i) {
        auto packed = ReadPackedString(*bounded, at);
        if (!packed)
            return std::nullopt;
        if (i == index)
            return packed->text;
        at = packed->next;
    }
}

std::optional<ElementKind> CElement::GetPackedKind(std::span<const std::byte> record)
{
    const auto bounded = RecordSpan(record);
    if (!bounded)
        return std::nullopt;
    const std::uint32_t kind = ReadWord(*bounded, kKindOffset);
    if (!IsKnownKind(kind))
        return std::nullopt;
    return static_cast<ElementKind>(kind);
}
