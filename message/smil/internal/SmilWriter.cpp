// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/internal/SmilWriter.h"

#include "message/smil/SmilDocument.h"
#include "message/smil/internal/SmilNames.h"
#include "message/smil/internal/SmilValues.h"
#include "message/smil/internal/XmlHandles.h"
#include "message/text/TextConversions.h"

#include <QSet>
#include <QString>

#include <array>
#include <string_view>
#include <utility>

namespace smil::internal {

namespace {

const xmlChar* Xml(std::string_view text)
{
    // Every name passed here is a literal of SmilNames.h, so it ends with a NUL.
    return reinterpret_cast<const xmlChar*>(text.data());
}

void SetProperty(xmlNode* node, std::string_view name, const QString& value)
{
    const QByteArray utf8 = WideToUtf8(value);
    xmlNewProp(node, Xml(name), reinterpret_cast<const xmlChar*>(utf8.constData()));
}

void SetPropertyWhenSet(xmlNode* node, std::string_view name, const QString& value)
{
    if (!value.isNull())
        SetProperty(node, name, value);
}

void WriteBackgroundColor(xmlNode* node, const LayoutItemProperties& item)
{
    SetPropertyWhenSet(node, "background-color", FormatColor(item.GetBackgroundColor()));
}

void WriteSkipContent(xmlNode* node, const LayoutItemProperties& item)
{
    if (item.GetSkipContent())
        SetProperty(node, "skip-content", QStringLiteral("true"));
}

void WriteRootLayout(xmlNode* layoutNode, xmlNs* ns, const CRootLayout& root)
{
    xmlNode* node = xmlNewChild(layoutNode, ns, Xml("root-layout"), nullptr);
    SetProperty(node, "width", QString::number(root.GetWidth()));
    SetProperty(node, "height", QString::number(root.GetHeight()));
    SetPropertyWhenSet(node, "id", root.GetID());
    SetPropertyWhenSet(node, "title", root.GetTitle());
    WriteBackgroundColor(node, root);
    WriteSkipContent(node, root);
}

void WriteRegion(xmlNode* layoutNode, xmlNs* ns, const CRegion& region)
{
    xmlNode* node = xmlNewChild(layoutNode, ns, Xml("region"), nullptr);
    const int fit = static_cast<int>(region.GetFit());
    if (fit > 0 && fit < static_cast<int>(kFitNames.size()))
        SetProperty(node, "fit", QString::fromLatin1(kFitNames[static_cast<std::size_t>(fit)]));
    SetPropertyWhenSet(node, "id", region.GetID());
    SetPropertyWhenSet(node, "title", region.GetTitle());
    WriteBackgroundColor(node, region);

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
        SetProperty(node, name, FormatLength(length));
    }
    WriteSkipContent(node, region);
    SetProperty(node, "z-index", QString::number(region.GetZIndex()));
}

QString RepeatText(std::uint32_t repeat)
{
    if (repeat == kRepeatIndefinite)
        return QStringLiteral("indefinite");
    if (repeat >= 2)
        return QString::number(repeat);
    return QString();
}

QString FillText(FillMode fill)
{
    switch (fill) {
    case FillMode::Remove: return QStringLiteral("remove");
    case FillMode::Freeze: return QStringLiteral("freeze");
    case FillMode::NotSet: break;
    }
    return QString();
}

// Element ids are XML IDs: a name, unique in the file. Ids made from file names ("1pic38") or
// other tools' ids may be neither; such an id is left out, and the element gets a fresh one when
// the file is read. Region ids are always written, since elements refer to them.
class ElementIds {
public:
    explicit ElementIds(const CSmilLayout& layout)
    {
        if (const CRootLayout* root = layout.GetRootLayout())
            m_written.insert(root->GetID());
        for (const CRegion* region = layout.GetNextRegion(nullptr); region; region = layout.GetNextRegion(region))
            m_written.insert(region->GetID());
    }

    bool Claim(const QString& id)
    {
        const QByteArray utf8 = WideToUtf8(id);
        if (xmlValidateNCName(reinterpret_cast<const xmlChar*>(utf8.constData()), 0) != 0 || m_written.contains(id))
            return false;
        m_written.insert(id);
        return true;
    }

private:
    QSet<QString> m_written;
};

void WriteElementAttributes(xmlNode* node, const CElement& element, ElementIds& ids)
{
    const ElementKind kind = element.GetKind();
    if (kind != ElementKind::Par && kind != ElementKind::Seq) {
        // src first, then the rest in index order.
        SetPropertyWhenSet(node, "src", element.GetAttribute(ElementAttribute::Src));
        for (int i = 0; i < kElementAttributeCount; ++i) {
            const auto index = static_cast<ElementAttribute>(i);
            const QString value = element.GetAttribute(index);
            if (index == ElementAttribute::Src || (index == ElementAttribute::Id && !value.isNull() && !ids.Claim(value)))
                continue;
            SetPropertyWhenSet(node, kStringAttributeNames[static_cast<std::size_t>(i)], value);
        }
    }
    for (const TimeAttributeName& time : kTimeAttributeNames) {
        TimeValue value;
        element.GetTime(time.id, value);
        if (value.unit == TimeUnit::Milliseconds)
            SetProperty(node, time.name, FormatTime(value.value));
        else if (value.unit == TimeUnit::Indefinite && kind == ElementKind::Seq)
            SetProperty(node, time.name, QStringLiteral("indefinite"));
    }
    SetPropertyWhenSet(node, "repeat", RepeatText(element.GetRepeat()));
    SetPropertyWhenSet(node, "fill", FillText(element.GetFill()));
}

std::string_view TagOf(ElementKind kind)
{
    const int index = static_cast<int>(kind);
    return index >= 0 && index < kElementKindCount ? kTagNames[static_cast<std::size_t>(index)] : kTagNames[0];
}

// False when the subtree nests deeper than the reader accepts.
bool WriteElement(xmlNode* parentNode, xmlNs* ns, const CElement& element, int depth, ElementIds& ids)
{
    if (depth > kMaxBodyDepth)
        return false;
    xmlNode* node = xmlNewChild(parentNode, ns, Xml(TagOf(element.GetKind())), nullptr);
    WriteElementAttributes(node, element, ids);
    for (int i = 0; i < element.GetChildCount(); ++i) {
        if (!WriteElement(node, ns, *element.GetChildAt(i), depth + 1, ids))
            return false;
    }
    return true;
}

// libxml2's serialisation of the tree, without declaration and without added white space.
QByteArray Serialize(xmlNode* root)
{
    XmlBufferPtr buffer(xmlBufferCreate());
    if (!buffer)
        return {};
    xmlSaveCtxt* save = xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_NO_DECL);
    if (!save)
        return {};
    xmlSaveTree(save, root);
    if (xmlSaveClose(save) < 0)
        return {};
    return QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
}

} // namespace

SmilFileResult WriteSmil(const CSmilDocument& owner, const CSmilLayout& layout, QByteArray& text)
{
    XmlDocPtr doc(xmlNewDoc(Xml("1.0")));
    xmlNode* smil = doc ? xmlNewDocNode(doc.get(), nullptr, Xml("smil"), nullptr) : nullptr;
    if (!smil)
        return SmilFileResult::DocumentNotCreated;
    xmlDocSetRootElement(doc.get(), smil);
    xmlNs* ns = xmlNewNs(smil, Xml(kSmilNamespace), nullptr);
    xmlSetNs(smil, ns);

    xmlNode* head = xmlNewChild(smil, ns, Xml("head"), nullptr);
    xmlNode* layoutNode = xmlNewChild(head, ns, Xml("layout"), nullptr);
    if (const CRootLayout* root = layout.GetRootLayout())
        WriteRootLayout(layoutNode, ns, *root);
    for (const CRegion* region = layout.GetNextRegion(nullptr); region; region = layout.GetNextRegion(region))
        WriteRegion(layoutNode, ns, *region);

    xmlNode* bodyNode = xmlNewChild(smil, ns, Xml("body"), nullptr);
    if (const CSmilBody* body = owner.GetBody()) {
        ElementIds ids(layout);
        for (int i = 0; i < body->GetCount(); ++i) {
            if (!WriteElement(bodyNode, ns, *body->GetAt(i), 1, ids))
                return SmilFileResult::FileError;
        }
    }

    const QByteArray xml = Serialize(smil);
    if (xml.isEmpty())
        return SmilFileResult::DocumentNotCreated;
    const QByteArray declared = QByteArrayLiteral("<?xml version=\"1.0\"?>") + xml;
    text = Reindent(declared);
    return SmilFileResult::Ok;
}

QByteArray Reindent(QByteArrayView xml)
{
    QByteArray out;
    out.reserve(xml.size() + xml.size() / 4);
    int depth = 0;
    const auto indent = [&out](int levels) {
        for (int i = 0; i < levels; ++i)
            out += '\t';
    };
    const auto endLine = [&out] { out += ">\r\n"; };

    for (qsizetype i = 1; i <= xml.size(); ++i) {
        const char previous = xml[i - 1];
        if (i == xml.size()) { // the last byte has no successor
            if (previous == '>')
                endLine();
            else
                out += previous;
            break;
        }
        const char current = xml[i];
        if (current == '/') {
            if (previous == '<') {
                --depth;
                indent(depth);
            } else if (previous == '>') {
                endLine();
                continue;
            }
        } else if (previous == '<' && current != '?') {
            indent(depth);
            ++depth;
        } else if (current == '>' && previous == '/') {
            --depth;
        } else if (previous == '>') {
            endLine();
            continue;
        }
        out += previous;
    }
    return out;
}

} // namespace smil::internal
