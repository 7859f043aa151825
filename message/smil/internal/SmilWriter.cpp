// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/internal/SmilWriter.h"

#include "message/smil/SmilDocument.h"
#include "message/smil/internal/SmilNames.h"
#include "message/smil/internal/SmilValues.h"

#include <libxml/chvalid.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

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
// Each piece is copied through a cursor into a buffer that goes to the sink whenever it is full,
// so that it stays in the cache and a long presentation needs no buffer of its whole size.
class SmilText {
public:
    explicit SmilText(const SmilTextSink& sink)
        : m_sink(sink)
    {
        m_bytes.resize(kChunkBytes);
        m_data = m_bytes.data();
    }

    // False when the sink refused a piece; what follows goes nowhere.
    bool Refused() const { return m_refused; }
    // Hands on what is left; false when the sink refused any piece.
    bool Finish()
    {
        Flush();
        return !m_refused;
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

private:
    // Big enough that handing on a piece costs little, small enough to stay in the cache.
    static constexpr qsizetype kChunkBytes = 128 * 1024;

    // Room for `count` more bytes; write them there, then Advance behind the last one written.
    char* Room(qsizetype count)
    {
        if (m_used + count > m_bytes.size()) {
            Flush();
            if (count > m_bytes.size()) { // one very long value
                m_bytes.resize(count);
                m_data = m_bytes.data();
            }
        }
        return m_data + m_used;
    }
    void Flush()
    {
        if (!m_refused && m_used > 0)
            m_refused = !m_sink(QByteArrayView(m_data, m_used));
        m_used = 0;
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

    const SmilTextSink& m_sink;
    bool m_refused = false;
    QByteArray m_bytes;
    char* m_data = nullptr;
    qsizetype m_used = 0;
};

// The elements of a page of the composer's shape: a par with a picture, a text and a sound.
constexpr qsizetype kTypicalPageElements = 4;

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

// Element ids are XML IDs: a name, unique in the file. Ids made from file names ("1pic38") or
// other tools' ids may be neither; such an id is left out, and the element gets a fresh one when
// the file is read. Region ids are always written, since elements refer to them.
class ElementIds {
public:
    ElementIds(const CSmilBody& body, const CSmilLayout& layout)
    {
        QList<QString> layoutIds;
        if (const CRootLayout* root = layout.GetRootLayout())
            layoutIds.append(root->GetID());
        for (const CRegion* region = layout.GetNextRegion(nullptr); region; region = layout.GetNextRegion(region))
            layoutIds.append(region->GetID());
        // Mostly no two elements share an id and none takes one of the layout; then every id is
        // unique as it stands, and the set of the ids written, whose lookups in a long
        // presentation cost more than writing the ids, is not needed.
        m_checkRepeats = body.HasRepeatedIds()
            || std::any_of(layoutIds.cbegin(), layoutIds.cend(), [&body](const QString& id) { return body.UsesId(id); });
        if (m_checkRepeats) {
            m_written.reserve(layoutIds.size() + body.GetCount() * kTypicalPageElements);
            for (const QString& id : layoutIds)
                m_written.insert(id);
        }
    }

    bool Claim(const QString& id)
    {
        if (!IsNcName(id))
            return false;
        if (!m_checkRepeats)
            return true;
        const qsizetype before = m_written.size();
        m_written.insert(id);
        return m_written.size() != before;
    }

private:
    bool m_checkRepeats = false;
    QSet<QString> m_written;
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

// False when the body nests deeper than the reader accepts or the sink refused the text.
bool WriteBody(SmilText& out, const CSmilBody* body, const CSmilLayout& layout)
{
    out.StartTag(1, "body");
    if (!body || body->GetCount() == 0) {
        out.EndEmptyTag();
        return true;
    }
    out.EndStartTag();
    ElementIds ids(*body, layout);
    for (int i = 0; i < body->GetCount(); ++i) {
        if (!WriteElement(out, *body->GetAt(i), 1, ids) || out.Refused())
            return false;
    }
    out.EndTag(1, "body");
    return true;
}

} // namespace

SmilFileResult WriteSmil(const CSmilDocument& owner, const CSmilLayout& layout, const SmilTextSink& sink)
{
    SmilText out(sink);
    out.Line("<?xml version=\"1.0\"?>");
    out.StartTag(0, "smil");
    out.WordAttribute("xmlns", kSmilNamespace);
    out.EndStartTag();
    out.StartTag(1, "head");
    out.EndStartTag();
    WriteLayout(out, layout);
    out.EndTag(1, "head");
    if (!WriteBody(out, owner.GetBody(), layout))
        return SmilFileResult::FileError;
    out.EndTag(0, "smil");
    return out.Finish() ? SmilFileResult::Ok : SmilFileResult::FileError;
}

} // namespace smil::internal
