// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/internal/SmilReader.h"

#include "message/smil/SmilDocument.h"
#include "message/smil/internal/SmilNames.h"
#include "message/smil/internal/SmilValues.h"

#include <QByteArray>

#include <algorithm>
#include <optional>
#include <string_view>

namespace smil::internal {

namespace {

// Values were read into fixed buffers of this many characters by earlier versions; longer
// values are cut to the same length so that files behave alike.
constexpr qsizetype kMaxValueLength = 255;

std::string_view Name(const xmlChar* name)
{
    return name ? std::string_view(reinterpret_cast<const char*>(name)) : std::string_view();
}

// Only the text of the value: the parser has already replaced character references and the
// predefined entities; references to entities that a file declares itself are left out, never
// expanded.
QString AttributeValue(const xmlAttr* attribute)
{
    const xmlNode* first = attribute->children;
    QString value;
    if (first && !first->next && first->type == XML_TEXT_NODE) { // the usual case: one text
        value = QString::fromUtf8(reinterpret_cast<const char*>(first->content));
    } else {
        QByteArray utf8;
        for (const xmlNode* part = first; part; part = part->next) {
            if (part->type == XML_TEXT_NODE && part->content)
                utf8 += reinterpret_cast<const char*>(part->content);
        }
        value = QString::fromUtf8(utf8);
    }
    if (value.size() > kMaxValueLength) {
        value.truncate(kMaxValueLength);
        if (value.back().isHighSurrogate())
            value.chop(1);
    }
    return value;
}

template <std::size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

std::optional<ElementKind> KindOfTag(std::string_view tag)
{
    const int index = IndexOf(kTagNames, tag);
    return index < 0 ? std::nullopt : std::optional(static_cast<ElementKind>(index));
}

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

std::uint32_t ParseRepeat(const QString& value)
{
    if (value.trimmed() == u"indefinite")
        return kRepeatIndefinite;
    return static_cast<std::uint32_t>(ParseInteger(value));
}

FitMode ParseFit(const QString& value)
{
    const QByteArray name = value.toLatin1();
    const int index = IndexOf(kFitNames, std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
    return index < 0 ? FitMode::Hidden : static_cast<FitMode>(index);
}

// Attributes shared by regions and the root-layout.
bool ReadLayoutItemAttribute(std::string_view name, const QString& value, LayoutItemProperties& item)
{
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

SmilFileResult SmilReader::Read(const xmlNode* documentElement)
{
    if (!documentElement->children)
        return SmilFileResult::NoContent;

    Pages pages;
    for (const xmlNode* node = documentElement->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const std::string_view name = Name(node->name);
        if (name == "head") {
            ReadHead(node);
        } else if (name == "body") {
            if (!ReadBodyLevel(node, nullptr, 1, pages))
                return SmilFileResult::NotParsed;
        }
    }

    CSmilBody* body = m_owner.GetBody();
    if (m_elementCount == 0 || !body)
        return SmilFileResult::NoContent;
    body->ReserveIds(m_elementCount);
    for (auto& page : pages)
        body->InsertAfter(std::move(page), body->GetAt(body->GetCount() - 1));
    // Only now does the body know all ids of the file, so that a new id cannot repeat one of them.
    for (CElement* element : m_unnamed)
        element->SetAttribute(ElementAttribute::Id, NewId());
    return SmilFileResult::Ok;
}

void SmilReader::ReadHead(const xmlNode* node)
{
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const std::string_view name = Name(child->name);
        if (name == "region")
            ReadRegion(child);
        else if (name == "root-layout")
            ReadRootLayout(child);
        else
            ReadHead(child); // layout, and the switch some tools wrap layouts in
    }
}

void SmilReader::ReadRegion(const xmlNode* node)
{
    CRegion* region = m_owner.AddRegion(&m_layout);
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        const std::string_view name = Name(attribute->name);
        const QString value = AttributeValue(attribute);
        if (ReadLayoutItemAttribute(name, value, *region)) {
            if (name == "id")
                m_regionIds.insert(value);
            continue;
        }
        const auto setLength = [&](RegionLengthIndex index) {
            const RegionLength length = ParseLength(value);
            region->SetLength(index, length.absolute, length.pixels, length.fraction);
        };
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

void SmilReader::ReadRootLayout(const xmlNode* node)
{
    if (!m_layout.GetRootLayout())
        m_layout.SetRootLayout(std::make_unique<CRootLayout>());
    CRootLayout& root = *m_layout.GetRootLayout();
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        const std::string_view name = Name(attribute->name);
        const QString value = AttributeValue(attribute);
        if (name == "width")
            root.SetWidth(ParseInteger(value));
        else if (name == "height")
            root.SetHeight(ParseInteger(value));
        else
            ReadLayoutItemAttribute(name, value, root);
    }
}

bool SmilReader::ReadBodyLevel(const xmlNode* node, CElement* parent, int depth, Pages& pages)
{
    for (const xmlNode* child = node->children; child; child = child->next) {
        // Comments, processing instructions and text are no part of the presentation.
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const std::optional<ElementKind> kind = KindOfTag(Name(child->name));
        // What a media element holds besides elements (param, area, anchor) describes the media.
        if (!kind && parent && IsMedia(parent->GetKind()))
            continue;
        if (depth > kMaxBodyDepth)
            return false;

        // An unknown element becomes an empty par that keeps its children.
        auto element = std::make_unique<CElement>();
        ++m_elementCount;
        if (kind) {
            element->SetKind(*kind);
            ReadElementAttributes(child, *element);
        }
        if (element->GetAttribute(ElementAttribute::Id).isEmpty())
            m_unnamed.push_back(element.get());
        if (!ReadBodyLevel(child, element.get(), depth + 1, pages))
            return false;
        if (parent)
            parent->InsertChild(std::move(element), parent->GetChildAt(parent->GetChildCount() - 1));
        else
            pages.push_back(std::move(element));
    }
    return true;
}

QString SmilReader::NewId()
{
    QString id;
    do {
        id = m_owner.GenerateUniqueID(QString());
    } while (m_regionIds.contains(id));
    return id;
}

void SmilReader::ReadElementAttributes(const xmlNode* node, CElement& element)
{
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        const std::string_view name = Name(attribute->name);
        const QString value = AttributeValue(attribute);

        if (const int index = IndexOf(kStringAttributeNames, name); index >= 0) {
            element.SetAttribute(static_cast<ElementAttribute>(index), value);
            continue;
        }
        if (const int index = IndexOf(kTestAttributeNames, name); index >= 0) {
            element.SetTestAttribute(static_cast<TestAttribute>(index), value);
            continue;
        }
        const auto time = std::find_if(kTimeAttributeNames.begin(), kTimeAttributeNames.end(),
                                       [name](const TimeAttributeName& t) { return t.name == name; });
        if (time != kTimeAttributeNames.end()) {
            element.SetTime(time->id, ParseTime(value));
        } else if (name == "repeat") {
            element.SetRepeat(ParseRepeat(value));
        } else if (name == "fill") {
            if (value.startsWith(u"freeze"))
                element.SetFill(FillMode::Freeze);
            else if (value.startsWith(u"remove"))
                element.SetFill(FillMode::Remove);
        }
    }
    const QString region = element.GetAttribute(ElementAttribute::Region);
    if (!region.isNull())
        element.SetRegion(m_owner.FindRegion(region));
}

} // namespace smil::internal
