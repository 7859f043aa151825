// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/internal/SmilWriter.h"

#include "message/smil/SmilDocument.h"
#include "message/smil/internal/SmilNames.h"
#include "message/smil/internal/SmilValues.h"

#include <libxml/chvalid.h>

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace smil::internal {

namespace {

// What an ASCII character of an attribute value is written as; empty for the character itself.
// The references are libxml2's, which earlier files were written with. Other control characters
// cannot appear in XML 1.0 at all, not even as references: a file holding one could not be read.
constexpr std::array<std::string_view, 0x80> kAsciiEscapes = [] {
    std::array<std::string_view, 0x80> escapes{};
    for (std::size_t c = 0; c < 0x20; ++c)
        escapes[c] = "?";
    escapes['\t'] = "&#9;";
    escapes['\n'] = "&#10;";
    escapes['\r'] = "&#13;";
    escapes['"'] = "&quot;";
    escapes['&'] = "&amp;";
    escapes['<'] = "&lt;";
    escapes['>'] = "&gt;";
    return escapes;
}();

// The most bytes one UTF-16 unit becomes: "&#xFFFD;" (a surrogate pair becomes "&#x10FFFF;").
constexpr qsizetype kMaxEscapedUnitBytes = 8;
// The most bytes a decimal int64 takes, with its sign.
constexpr qsizetype kMaxNumberBytes = 20;

char* Copy(char* out, std::string_view bytes)
{
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

// Characters outside ASCII are written as "&#xHEX;". A lone surrogate becomes "?", as
// QString::toUtf8 makes it; so do U+FFFE and U+FFFF, which XML 1.0 cannot hold.
char* CopyNonAscii(char* out, char32_t code)
{
    if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF) {
        *out++ = '?';
        return out;
    }
    static constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    int shift = 0;
    while (code >> shift >> 4)
        shift += 4;
    out = Copy(out, "&#x");
    for (; shift >= 0; shift -= 4)
        *out++ = kHexDigits[(code >> shift) & 0xF];
    *out++ = ';';
    return out;
}

// At most kMaxEscapedUnitBytes for each unit of `value`.
char* CopyEscaped(char* out, QStringView value)
{
    const QChar* const end = value.end();
    for (const QChar* at = value.begin(); at != end; ++at) {
        const char16_t unit = at->unicode();
        if (unit < 0x80) {
            const std::string_view escape = kAsciiEscapes[unit];
            if (escape.empty())
                *out++ = static_cast<char>(unit);
            else
                out = Copy(out, escape);
        } else if (QChar::isHighSurrogate(unit) && at + 1 != end && at[1].isLowSurrogate()) {
            out = CopyNonAscii(out, QChar::surrogateToUcs4(unit, at[1].unicode()));
            ++at;
        } else {
            out = CopyNonAscii(out, unit);
        }
    }
    return out;
}

// The text of a SMIL file, appended in file order: one tag a line, a TAB per nesting level, CR LF
// line ends, and only ASCII, since attribute values carry every other character as a reference.
// Each piece is copied through a cursor into one buffer that doubles when full: QByteArray's own
// append costs several times more for the millions of short pieces of a long presentation.
class SmilText {
public:
    explicit SmilText(qsizetype expectedSize)
    {
        m_bytes.resize(expectedSize);
        m_data = m_bytes.data();
    }

    void Line(std::string_view line)
    {
        char* out = Room(static_cast<qsizetype>(line.size()) + 2);
        Advance(Copy(Copy(out, line), "\r\n"));
    }

    // "<tag" on a new line, after `level` TABs.
    void StartTag(int level, std::string_view tag)
    {
        char* out = Room(level + 1 + static_cast<qsizetype>(tag.size()));
        out = std::fill_n(out, level, '\t');
        *out++ = '<';
        Advance(Copy(out, tag));
    }
    void EndEmptyTag() { Append("/>\r\n"); }
    void EndStartTag() { Append(">\r\n"); }
    void EndTag(int level, std::string_view tag)
    {
        char* out = Room(level + 5 + static_cast<qsizetype>(tag.size()));
        out = std::fill_n(out, level, '\t');
        Advance(Copy(Copy(Copy(out, "</"), tag), ">\r\n"));
    }

    void TextAttribute(std::string_view name, QStringView value)
    {
        char* out = StartValue(name, value.size() * kMaxEscapedUnitBytes);
        Advance(EndValue(CopyEscaped(out, value)));
    }
    // A value of ASCII characters that need no escaping.
    void WordAttribute(std::string_view name, std::string_view value)
    {
        char* out = StartValue(name, static_cast<qsizetype>(value.size()));
        Advance(EndValue(Copy(out, value)));
    }
    void NumberAttribute(std::string_view name, std::int64_t value)
    {
        char* out = StartValue(name, kMaxNumberBytes);
        Advance(EndValue(std::to_chars(out, out + kMaxNumberBytes, value).ptr));
    }

    QByteArray Take() &&
    {
        m_bytes.truncate(m_used);
        return std::move(m_bytes);
    }

private:
    // Room for `count` more bytes; write them there, then Advance behind the last one written.
    char* Room(qsizetype count)
    {
        if (m_used + count > m_bytes.size()) {
            m_bytes.resize(std::max(2 * m_bytes.size(), m_used + count));
            m_data = m_bytes.data();
        }
        return m_data + m_used;
    }
    void Advance(char* end) { m_used = end - m_data; }

    void Append(std::string_view bytes) { Advance(Copy(Room(static_cast<qsizetype>(bytes.size())), bytes)); }

    // ` name="`, with room behind it for `valueBytes` and the closing quote.
    char* StartValue(std::string_view name, qsizetype valueBytes)
    {
        char* out = Room(static_cast<qsizetype>(name.size()) + 3 + valueBytes + 1);
        *out++ = ' ';
        return Copy(Copy(out, name), "=\"");
    }
    static char* EndValue(char* out)
    {
        *out++ = '"';
        return out;
    }

    QByteArray m_bytes;
    char* m_data = nullptr;
    qsizetype m_used = 0;
};

// What a page of the composer's shape (a par with a picture, a text and a sound) takes; the
// buffer doubles for anything bigger.
constexpr qsizetype kTypicalPageBytes = 320;
constexpr qsizetype kTypicalPageElements = 4;
constexpr qsizetype kHeadBytes = 1024;

void WriteTextWhenSet(SmilText& out, std::string_view name, const QString& value)
{
    if (!value.isNull())
        out.TextAttribute(name, value);
}

void WriteBackgroundColor(SmilText& out, const LayoutItemProperties& item)
{
    WriteTextWhenSet(out, "background-color", FormatColor(item.GetBackgroundColor()));
}

void WriteSkipContent(SmilText& out, const LayoutItemProperties& item)
{
    if (item.GetSkipContent())
        out.WordAttribute("skip-content", "true");
}

void WriteRootLayout(SmilText& out, const CRootLayout& root)
{
    out.StartTag(3, "root-layout");
    out.NumberAttribute("width", root.GetWidth());
    out.NumberAttribute("height", root.GetHeight());
    WriteTextWhenSet(out, "id", root.GetID());
    WriteTextWhenSet(out, "title", root.GetTitle());
    WriteBackgroundColor(out, root);
    WriteSkipContent(out, root);
    out.EndEmptyTag();
}

void WriteRegion(SmilText& out, const CRegion& region)
{
    out.StartTag(3, "region");
    const int fit = static_cast<int>(region.GetFit());
    if (fit > 0 && fit < static_cast<int>(kFitNames.size()))
        out.WordAttribute("fit", kFitNames[static_cast<std::size_t>(fit)]);
    WriteTextWhenSet(out, "id", region.GetID());
    WriteTextWhenSet(out, "title", region.GetTitle());
    WriteBackgroundColor(out, region);

    static constexpr std::array<std::pair<RegionLengthIndex, std::string_view>, kRegionLengthCount> kLengths{{
        {RegionLengthIndex::Top, "top"},
        {RegionLengthIndex::Left, "left"},
        {RegionLengthIndex::Width, "width"},
        {RegionLengthIndex::Height, "height"},
    }};
    // Every length and the z-index are written, zeros too: a missing size reads back as the whole
    // screen and a missing z-index as unset, which would change the region on a round trip.
    for (const auto& [index, name] : kLengths) {
        RegionLength length;
        region.GetLength(index, length);
        out.TextAttribute(name, FormatLength(length));
    }
    WriteSkipContent(out, region);
    out.NumberAttribute("z-index", region.GetZIndex());
    out.EndEmptyTag();
}

void WriteLayout(SmilText& out, const CSmilLayout& layout)
{
    const CRootLayout* root = layout.GetRootLayout();
    const CRegion* firstRegion = layout.GetNextRegion(nullptr);
    out.StartTag(2, "layout");
    if (!root && !firstRegion) {
        out.EndEmptyTag();
        return;
    }
    out.EndStartTag();
    if (root)
        WriteRootLayout(out, *root);
    for (const CRegion* region = firstRegion; region; region = layout.GetNextRegion(region))
        WriteRegion(out, *region);
    out.EndTag(2, "layout");
}

void WriteRepeat(SmilText& out, std::uint32_t repeat)
{
    if (repeat == kRepeatIndefinite)
        out.WordAttribute("repeat", "indefinite");
    else if (repeat >= 2)
        out.NumberAttribute("repeat", repeat);
}

void WriteFill(SmilText& out, FillMode fill)
{
    switch (fill) {
    case FillMode::Remove: out.WordAttribute("fill", "remove"); break;
    case FillMode::Freeze: out.WordAttribute("fill", "freeze"); break;
    case FillMode::NotSet: break;
    }
}

// xmlValidateNCName's rules, with libxml2's own character classes: a letter or "_", then
// letters, digits, ".", "-", "_", combining characters and extenders. No character outside the
// BMP is one of them there, so neither half of a surrogate pair is, nor a lone surrogate.
bool IsNcName(QStringView text)
{
    if (text.isEmpty())
        return false;
    const auto isLetter = [](unsigned c) { return xmlIsBaseCharQ(c) || xmlIsIdeographicQ(c); };
    if (const unsigned first = text.front().unicode(); !isLetter(first) && first != u'_')
        return false;
    return std::all_of(text.begin() + 1, text.end(), [&isLetter](QChar character) {
        const unsigned c = character.unicode();
        return isLetter(c) || xmlIsDigitQ(c) || c == u'.' || c == u'-' || c == u'_' || xmlIsCombiningQ(c)
            || xmlIsExtenderQ(c);
    });
}

// The ids written so far: a flat table of hash tags, with views of the ids beside it. QSet's
// probes compare whole strings and chase pointers, which for the hundreds of thousands of ids of a
// long presentation cost more than writing them. The views point into the model's own strings (a
// QString copy shares its characters), which do not change while the file is written.
class WrittenIds {
public:
    explicit WrittenIds(qsizetype expected)
        : m_seed(qGlobalQHashSeed())
    {
        m_ids.reserve(static_cast<std::size_t>(expected));
        Rehash(TableSizeFor(static_cast<std::size_t>(expected)));
    }

    // False when `id` is there already.
    bool Insert(QStringView id)
    {
        if (2 * (m_ids.size() + 1) > m_slots.size())
            Rehash(2 * m_slots.size());
        const std::size_t hash = qHash(id, m_seed);
        const std::uint32_t tag = TagOf(hash);
        for (std::size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            Slot& slot = m_slots[at];
            if (slot.tag == kEmpty) {
                slot = {tag, static_cast<std::uint32_t>(m_ids.size())};
                m_ids.push_back(id);
                return true;
            }
            if (slot.tag == tag && m_ids[slot.index] == id)
                return false;
        }
    }

private:
    static constexpr std::uint32_t kEmpty = 0;

    struct Slot {
        std::uint32_t tag = kEmpty;
        std::uint32_t index = 0; // into m_ids
    };

    static std::uint32_t TagOf(std::size_t hash) { return static_cast<std::uint32_t>(hash >> 32) | 1; }

    // At most half full, so that probes stay short.
    static std::size_t TableSizeFor(std::size_t ids) { return std::bit_ceil(std::max<std::size_t>(2 * ids, 16)); }

    void Rehash(std::size_t size)
    {
        m_slots.assign(size, Slot{});
        m_mask = size - 1;
        for (std::size_t i = 0; i < m_ids.size(); ++i) {
            const std::size_t hash = qHash(m_ids[i], m_seed);
            std::size_t at = hash & m_mask;
            while (m_slots[at].tag != kEmpty)
                at = (at + 1) & m_mask;
            m_slots[at] = {TagOf(hash), static_cast<std::uint32_t>(i)};
        }
    }

    std::size_t m_seed;
    std::size_t m_mask = 0;
    std::vector<Slot> m_slots;
    std::vector<QStringView> m_ids;
};

// Element ids are XML IDs: a name, unique in the file. Ids made from file names ("1pic38") or
// other tools' ids may be neither; such an id is left out, and the element gets a fresh one when
// the file is read. Region ids are always written, since elements refer to them.
class ElementIds {
public:
    ElementIds(const CSmilLayout& layout, qsizetype expectedIds)
        : m_written(expectedIds)
    {
        if (const CRootLayout* root = layout.GetRootLayout())
            m_written.Insert(root->GetID());
        for (const CRegion* region = layout.GetNextRegion(nullptr); region; region = layout.GetNextRegion(region))
            m_written.Insert(region->GetID());
    }

    bool Claim(const QString& id) { return IsNcName(id) && m_written.Insert(id); }

private:
    WrittenIds m_written;
};

void WriteElementAttributes(SmilText& out, const CElement& element, ElementIds& ids)
{
    const ElementKind kind = element.GetKind();
    if (kind != ElementKind::Par && kind != ElementKind::Seq) {
        // src first, then the rest in index order.
        WriteTextWhenSet(out, "src", element.GetAttribute(ElementAttribute::Src));
        for (int i = 0; i < kElementAttributeCount; ++i) {
            const auto index = static_cast<ElementAttribute>(i);
            if (index == ElementAttribute::Src)
                continue;
            const QString value = element.GetAttribute(index);
            if (index == ElementAttribute::Id && !value.isNull() && !ids.Claim(value))
                continue;
            WriteTextWhenSet(out, kStringAttributeNames[static_cast<std::size_t>(i)], value);
        }
    }
    for (const TimeAttributeName& time : kTimeAttributeNames) {
        TimeValue value;
        element.GetTime(time.id, value);
        if (value.unit == TimeUnit::Milliseconds)
            out.WordAttribute(time.name, FormatTime(value.value));
        else if (value.unit == TimeUnit::Indefinite && kind == ElementKind::Seq)
            out.WordAttribute(time.name, "indefinite");
    }
    WriteRepeat(out, element.GetRepeat());
    WriteFill(out, element.GetFill());
}

std::string_view TagOf(ElementKind kind)
{
    const int index = static_cast<int>(kind);
    return index >= 0 && index < kElementKindCount ? kTagNames[static_cast<std::size_t>(index)] : kTagNames[0];
}

// False when the subtree nests deeper than the reader accepts. Pages are depth 1, two levels
// below the file's root.
bool WriteElement(SmilText& out, const CElement& element, int depth, ElementIds& ids)
{
    if (depth > kMaxBodyDepth)
        return false;
    const std::string_view tag = TagOf(element.GetKind());
    const int level = depth + 1;
    out.StartTag(level, tag);
    WriteElementAttributes(out, element, ids);
    if (element.GetChildCount() == 0) {
        out.EndEmptyTag();
        return true;
    }
    out.EndStartTag();
    for (int i = 0; i < element.GetChildCount(); ++i) {
        if (!WriteElement(out, *element.GetChildAt(i), depth + 1, ids))
            return false;
    }
    out.EndTag(level, tag);
    return true;
}

// False when the body nests deeper than the reader accepts.
bool WriteBody(SmilText& out, const CSmilBody* body, const CSmilLayout& layout)
{
    out.StartTag(1, "body");
    if (!body || body->GetCount() == 0) {
        out.EndEmptyTag();
        return true;
    }
    out.EndStartTag();
    ElementIds ids(layout, body->GetCount() * kTypicalPageElements);
    for (int i = 0; i < body->GetCount(); ++i) {
        if (!WriteElement(out, *body->GetAt(i), 1, ids))
            return false;
    }
    out.EndTag(1, "body");
    return true;
}

} // namespace

SmilFileResult WriteSmil(const CSmilDocument& owner, const CSmilLayout& layout, QByteArray& text)
{
    const CSmilBody* body = owner.GetBody();
    SmilText out(kHeadBytes + (body ? body->GetCount() : 0) * kTypicalPageBytes);
    out.Line("<?xml version=\"1.0\"?>");
    out.StartTag(0, "smil");
    out.WordAttribute("xmlns", kSmilNamespace);
    out.EndStartTag();
    out.StartTag(1, "head");
    out.EndStartTag();
    WriteLayout(out, layout);
    out.EndTag(1, "head");
    if (!WriteBody(out, body, layout))
        return SmilFileResult::FileError;
    out.EndTag(0, "smil");
    text = std::move(out).Take();
    return SmilFileResult::Ok;
}

} // namespace smil::internal
