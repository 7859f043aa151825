// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/internal/SmilReader.h"

#include "message/smil/SmilDocument.h"
#include "message/smil/internal/SmilNames.h"
#include "message/smil/internal/SmilValues.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace smil::internal {

namespace {

// Turns a SMIL file into regions, root-layout attributes and body elements in two phases. During
// the parse, StartElement and EndElement track the open elements on a stack, note the head's items
// as text and build pages that belong to no document yet. Commit runs only after a complete parse:
// it applies the head items to the layout, moves the pages into the owner's body and last gives
// ids to elements without one. Names are looked up by their position in the shared name tables,
// which equals the enum value.
template <std::size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

// The cast relies on kTagNames being in ElementKind order: "img" is found at 5, which is
// ElementKind::Img.
std::optional<ElementKind> KindOfTag(std::string_view tag)
{
    const int index = IndexOf(kTagNames, tag);
    return index < 0 ? std::nullopt : std::optional(static_cast<ElementKind>(index));
}

// The containers are the listed cases, so a kind added to the enum counts as media until it is
// listed here.
bool IsMedia(ElementKind kind)
{
    switch (kind) {
    case ElementKind::Par:
    case ElementKind::Seq:
    case ElementKind::A:
    case ElementKind::Switch:
        return false;
    default:
        return true;
    }
}

std::uint32_t ParseRepeat(QStringView value)
{
    // Blanks around the word are accepted but other capitals are not; such a value goes to
    // ParseInteger like a number.
    if (value.trimmed() == u"indefinite")
        return kRepeatIndefinite;
    return static_cast<std::uint32_t>(ParseInteger(value));
}

FitMode ParseFit(const QString& value)
{
    const QByteArray name = value.toLatin1();
    const int index = IndexOf(kFitNames, std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
    // An unknown name falls back to the SMIL default; "meet" is found at 2, which is
    // FitMode::Meet.
    return index < 0 ? FitMode::Hidden : static_cast<FitMode>(index);
}

// The text of a value that is parsed rather than kept. The plain ASCII such values are is read
// in place, without an allocation per attribute; anything else is decoded.
class ParsedValue {
public:
    explicit ParsedValue(std::string_view raw)
    {
        // Up to 64 ASCII characters without an ampersand, such as "1500ms", widen one to one to
        // UTF-16. An ampersand may start a reference and a byte from 0x80 up is part of a longer
        // character, so those need AttributeText.
        const bool plain = raw.size() <= m_buffer.size() && std::all_of(raw.begin(), raw.end(), [](char c) {
            return c != '&' && static_cast<unsigned char>(c) < 0x80;
        });
        if (plain) {
            std::copy(raw.begin(), raw.end(), m_buffer.begin());
            m_view = QStringView(m_buffer.data(), static_cast<qsizetype>(raw.size()));
        } else {
            m_decoded = AttributeText(raw);
            m_view = m_decoded;
        }
    }
    // The view points into this object's own buffer or string, so a copy's view would still point
    // at the original.
    ParsedValue(const ParsedValue&) = delete;
    ParsedValue& operator=(const ParsedValue&) = delete;

    // Valid only while this object lives. A temporary passed straight to a parse function lasts
    // until that call has returned.
    QStringView View() const { return m_view; }

private:
    std::array<char16_t, 64> m_buffer{};
    QString m_decoded;
    QStringView m_view;
};

// Attributes shared by regions and the root-layout.
bool ReadLayoutItemAttribute(std::string_view name, const QString& value, LayoutItemProperties& item)
{
    // False means the name is none of the shared ones, which lets ApplyRegion go on to the names
    // only a region has.
    if (name == "background-color")
        item.SetBackgroundColor(ParseColor(value));
    else if (name == "skip-content")
        item.SetSkipContent(value == u"true");
    else if (name == "id")
        item.SetID(value);
    else if (name == "title")
        item.SetTitle(value);
    else
        return false;
    return true;
}

} // namespace

SmilReader::SmilReader(CSmilDocument& owner, CSmilLayout& layout)
    : m_owner(owner), m_layout(layout)
{
}

SmilFileResult SmilReader::Read(QIODevice& file)
{
    // This bottom entry belongs to no element; it makes m_open.back() valid when the document
    // element arrives.
    m_open.push_back({Level::Document});
    switch (ParseXmlElements(file, *this)) {
    case XmlParseResult::Ok: break;
    case XmlParseResult::NoParser: return SmilFileResult::DocumentNotCreated;
    case XmlParseResult::ReadFailed: return SmilFileResult::FileError;
    case XmlParseResult::NotWellFormed:
    case XmlParseResult::Stopped: return SmilFileResult::NotParsed;
    }
    if (!m_sawRoot)
        return SmilFileResult::NoDocumentElement;
    return Commit();
}

bool SmilReader::StartElement(std::string_view name, std::span<const XmlAttribute> attributes)
{
    // Tags below a skipped element only move the counter and push nothing, so EndElement must
    // count them down before it pops the stack again.
    if (m_skippedDepth > 0) {
        ++m_skippedDepth;
        return true;
    }
    switch (m_open.back().level) {
    case Level::Document:
        // The document element is accepted under any name.
        m_sawRoot = true;
        m_open.push_back({Level::Root});
        return true;
    case Level::Root:
        // Only the head and the body of the document element are the presentation.
        if (name == "head")
            m_open.push_back({Level::Head});
        else if (name == "body")
            m_open.push_back({Level::Body});
        else
            SkipElement();
        return true;
    case Level::Head:
        StartInHead(name, attributes);
        return true;
    case Level::Body:
        return StartInBody(name, attributes);
    }
    return true;
}

void SmilReader::EndElement()
{
    if (m_skippedDepth > 0) {
        --m_skippedDepth;
        return;
    }
    // Only elements of the body carry a pointer; closing the head, the body or the document
    // element leaves the depth alone.
    if (m_open.back().element)
        --m_bodyDepth;
    m_open.pop_back();
}

void SmilReader::StartInHead(std::string_view name, std::span<const XmlAttribute> attributes)
{
    const bool region = name == "region";
    if (!region && name != "root-layout") {
        m_open.push_back({Level::Head}); // layout, and the switch some tools wrap layouts in
        return;
    }
    // Only noted here; Commit applies the items in file order once the whole file has parsed.
    HeadItem& item = m_headItems.emplace_back();
    item.rootLayout = !region;
    for (const XmlAttribute& attribute : attributes)
        item.attributes.emplace_back(std::string(attribute.name), AttributeText(attribute.rawValue));
    // Whatever a region or root-layout contains is passed over, so a region nested in another
    // gives no item.
    SkipElement();
}

bool SmilReader::StartInBody(std::string_view name, std::span<const XmlAttribute> attributes)
{
    // Null directly under the body, where the new element becomes a page.
    CElement* parent = m_open.back().element;
    const std::optional<ElementKind> kind = KindOfTag(name);
    // What a media element holds besides elements (param, area, anchor) describes the media.
    if (!kind && parent && IsMedia(parent->GetKind())) {
        SkipElement();
        return true;
    }
    // The depth counts the open body elements, so a page is level 1; level 255 is still read and
    // level 256 ends the parse.
    if (m_bodyDepth + 1 > kMaxBodyDepth)
        return false;

    // An unknown element becomes an empty par that keeps its children.
    auto element = std::make_unique<CElement>();
    ++m_elementCount;
    // The attributes of an unknown tag are not read, not even its id, so that element ends up in
    // m_unnamed.
    if (kind) {
        element->SetKind(*kind);
        ReadElementAttributes(attributes, *element);
    }
    // Catches a missing id and an empty one alike.
    if (element->GetAttribute(ElementAttribute::Id).isEmpty())
        m_unnamed.push_back(element.get());
    // Moving the unique_ptr does not move the element, so this pointer and the one in m_unnamed
    // stay good after the new owner takes it.
    CElement* opened = element.get();
    // Inserting behind the last child keeps the order of the file.
    if (parent)
        parent->InsertChild(std::move(element), parent->GetChildAt(parent->GetChildCount() - 1));
    else
        m_pages.push_back(std::move(element));
    m_open.push_back({Level::Body, opened});
    ++m_bodyDepth;
    return true;
}

void SmilReader::ReadElementAttributes(std::span<const XmlAttribute> attributes, CElement& element)
{
    for (const XmlAttribute& attribute : attributes) {
        const std::string_view name = attribute.name;
        // The three name tables are tried in turn and then the two single names; an attribute that
        // matches none is ignored.
        if (const int index = IndexOf(kStringAttributeNames, name); index >= 0) {
            const auto which = static_cast<ElementAttribute>(index);
            element.SetAttribute(which, which == ElementAttribute::Region ? RegionName(attribute.rawValue)
                                                                          : AttributeText(attribute.rawValue));
            continue;
        }
        if (const int index = IndexOf(kTestAttributeNames, name); index >= 0) {
            element.SetTestAttribute(static_cast<TestAttribute>(index), AttributeText(attribute.rawValue));
            continue;
        }
        const auto time = std::find_if(kTimeAttributeNames.begin(), kTimeAttributeNames.end(),
                                       [name](const TimeAttributeName& t) { return t.name == name; });
        if (time != kTimeAttributeNames.end()) {
            element.SetTime(time->id, ParseTime(ParsedValue(attribute.rawValue).View()));
        } else if (name == "repeat") {
            element.SetRepeat(ParseRepeat(ParsedValue(attribute.rawValue).View()));
        } else if (name == "fill") {
            // Named rather than temporary, because its view is read twice.
            const ParsedValue value(attribute.rawValue);
            // The start of the value decides, so text after the word is tolerated; any other value
            // leaves the fill mode unset.
            if (value.View().startsWith(u"freeze"))
                element.SetFill(FillMode::Freeze);
            else if (value.View().startsWith(u"remove"))
                element.SetFill(FillMode::Remove);
        }
    }
    const QString& region = element.GetAttribute(ElementAttribute::Region);
    // The regions of this file are added only in Commit, so this lookup can meet only those the
    // owner already had.
    if (!region.isNull())
        element.SetRegion(m_owner.FindRegion(region));
}

QString SmilReader::RegionName(std::string_view rawValue)
{
    // A presentation names a handful of regions, each on thousands of elements: they share one string.
    const auto known = std::find_if(m_regionNames.begin(), m_regionNames.end(),
                                    [rawValue](const auto& entry) { return entry.first == rawValue; });
    // Raw texts are compared, so two spellings of one name, such as with &amp; and &#38;, take two
    // entries but decode alike.
    if (known != m_regionNames.end())
        return known->second;
    QString name = AttributeText(rawValue);
    // The cap keeps the linear search short; names beyond it are decoded each time, with the same
    // result.
    if (m_regionNames.size() < kSharedRegionNames)
        m_regionNames.emplace_back(std::string(rawValue), name);
    return name;
}

SmilFileResult SmilReader::Commit()
{
    CSmilBody* body = m_owner.GetBody();
    // Tested before anything is applied, so a file without elements leaves the layout as it was.
    if (m_elementCount == 0 || !body)
        return SmilFileResult::NoContent;
    // Regions must be in the layout before the pages are resolved against it below.
    for (const HeadItem& item : m_headItems) {
        if (item.rootLayout)
            ApplyRootLayout(item);
        else
            ApplyRegion(item);
    }
    // The count covers nested elements as well as pages, and those without an id too, since they
    // receive one below.
    body->ReserveIds(m_elementCount);
    // When the layout is not current, the elements are bound later, as the caller makes it
    // current.
    const bool layoutIsCurrent = m_owner.GetCurrentLayout() == &m_layout;
    for (auto& page : m_pages) {
        // The file's regions were not in the layout while its body was read.
        if (layoutIsCurrent)
            m_owner.ResolveRegion(page.get());
        // Appends behind the last page. The move leaves null pointers in m_pages, so one reader
        // serves one file.
        body->InsertAfter(std::move(page), body->GetAt(body->GetCount() - 1));
    }
    // Only now does the body know all ids of the file, so that a new id cannot repeat one of them.
    for (CElement* element : m_unnamed)
        element->SetAttribute(ElementAttribute::Id, NewId());
    return SmilFileResult::Ok;
}

void SmilReader::ApplyRegion(const HeadItem& item)
{
    // Each region tag adds a region, even one without attributes or with an id seen before.
    CRegion* region = m_owner.AddRegion(&m_layout);
    for (const auto& attribute : item.attributes) {
        const std::string& name = attribute.first;
        const QString& value = attribute.second;
        if (ReadLayoutItemAttribute(name, value, *region)) {
            // Remembered for NewId, which must not give an element the id of a region.
            if (name == "id")
                m_regionIds.insert(value);
            continue;
        }
        const auto setLength = [&](RegionLengthIndex index) {
            const RegionLength length = ParseLength(value);
            region->SetLength(index, length.absolute, length.pixels, length.fraction);
        };
        // Each value goes straight to its own setter, so the order of the attributes does not
        // matter; unknown names are ignored.
        if (name == "width")
            setLength(RegionLengthIndex::Width);
        else if (name == "height")
            setLength(RegionLengthIndex::Height);
        else if (name == "left")
            setLength(RegionLengthIndex::Left);
        else if (name == "top")
            setLength(RegionLengthIndex::Top);
        else if (name == "fit")
            region->SetFit(ParseFit(value));
        else if (name == "z-index")
            region->SetZIndex(ParseInteger(value));
    }
}

void SmilReader::ApplyRootLayout(const HeadItem& item)
{
    // An existing root-layout is kept and only the attributes the file names are overwritten; a
    // second root-layout tag adds to the first in the same way.
    if (!m_layout.GetRootLayout())
        m_layout.SetRootLayout(std::make_unique<CRootLayout>());
    CRootLayout& root = *m_layout.GetRootLayout();
    for (const auto& [name, value] : item.attributes) {
        if (name == "width")
            root.SetWidth(ParseInteger(value));
        else if (name == "height")
            root.SetHeight(ParseInteger(value));
        else
            ReadLayoutItemAttribute(name, value, root);
    }
}

QString SmilReader::NewId()
{
    QString id;
    do {
        // A candidate equal to a region id of this file is dropped and another requested, so the
        // loop depends on the generator not repeating its answer.
        id = m_owner.GenerateUniqueID(QString());
    } while (m_regionIds.contains(id));
    return id;
}

} // namespace smil::internal
