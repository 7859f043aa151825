// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/internal/XmlElementEvents.h"

#include "message/smil/internal/XmlHandles.h"

#include <libxml/SAX2.h>
#include <libxml/dict.h>
#include <libxml/parserInternals.h>

#include <QIODevice>

#include <array>
#include <string_view>
#include <vector>

namespace smil::internal {

namespace {

// Values were read into fixed buffers of this many characters by earlier versions; longer
// values are cut to the same length so that files behave alike.
constexpr qsizetype kMaxValueLength = 255;

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct PredefinedEntity {
    std::string_view name;
    char16_t character;
};

constexpr std::array<PredefinedEntity, 5> kPredefinedEntities{{
    {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}}};

// What a reference between "&" and ";" stands for in a value; nothing for the file's own
// entities and for a character reference outside Unicode.
QString ReferenceText(std::string_view reference)
{
    if (!reference.empty() && reference.front() == '#') {
        const bool hex = reference.size() > 1 && reference[1] == 'x';
        const QByteArray digits(reference.data() + (hex ? 2 : 1),
                                static_cast<qsizetype>(reference.size()) - (hex ? 2 : 1));
        bool ok = false;
        const uint code = digits.toUInt(&ok, hex ? 16 : 10);
        if (!ok || code == 0 || code > 0x10FFFF)
            return {};
        const char32_t character = code;
        return QString::fromUcs4(&character, 1);
    }
    for (const PredefinedEntity& entity : kPredefinedEntities) {
        if (entity.name == reference)
            return QString(QChar(entity.character));
    }
    return {};
}

QString Utf8Text(std::string_view utf8)
{
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // QString::fromUtf8 takes a leading U+FEFF for a byte-order mark and drops it; in a value it
    // is a character of the value.
    if (utf8.starts_with("\xEF\xBB\xBF"))
        text.prepend(QChar(0xFEFF));
    return text;
}

QString DecodeReferences(std::string_view raw)
{
    QString value;
    std::size_t position = 0;
    while (position < raw.size()) {
        const std::size_t ampersand = raw.find('&', position);
        const std::size_t semicolon = ampersand == std::string_view::npos ? ampersand : raw.find(';', ampersand);
        if (semicolon == std::string_view::npos) {
            value += Utf8Text(raw.substr(position));
            break;
        }
        value += Utf8Text(raw.substr(position, ampersand - position));
        value += ReferenceText(raw.substr(ampersand + 1, semicolon - ampersand - 1));
        position = semicolon + 1;
    }
    return value;
}

std::string_view View(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

struct ParseSession {
    QIODevice& input;
    XmlElementHandler& handler;
    xmlParserCtxt* context = nullptr;
    bool readFailed = false;
    bool stopped = false;
    // Kept between elements so that reading one allocates nothing.
    std::vector<XmlAttribute> attributes;
};

int ReadChunk(void* opaque, char* buffer, int length)
{
    auto* session = static_cast<ParseSession*>(opaque);
    const qint64 read = session->input.read(buffer, length);
    if (read < 0)
        session->readFailed = true;
    return static_cast<int>(read);
}

// The replacement text of an entity is parsed in a context of its own that shares our
// handlers; its elements are not in the document's tree.
ParseSession* SessionOf(void* opaque)
{
    auto* context = static_cast<xmlParserCtxt*>(opaque);
    auto* session = static_cast<ParseSession*>(context->_private);
    return session && session->context == context ? session : nullptr;
}

// A prefix that names no namespace stays part of the name, as in libxml2's tree.
std::string_view QualifiedName(xmlParserCtxt* context, const xmlChar* localName, const xmlChar* prefix,
                               const xmlChar* uri)
{
    if (prefix && !uri) {
        if (const xmlChar* qualified = xmlDictQLookup(context->dict, prefix, localName))
            return View(qualified);
    }
    return View(localName);
}

void OnStartElement(void* opaque, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                    int /*namespaceCount*/, const xmlChar** /*namespaces*/, int attributeCount, int defaultedCount,
                    const xmlChar** attributes)
{
    ParseSession* session = SessionOf(opaque);
    if (!session)
        return;
    session->attributes.clear();
    // The parser appends the DTD's defaults; they are not part of the file's element.
    for (int i = 0; i < attributeCount - defaultedCount; ++i) {
        const xmlChar** attribute = attributes + 5 * i;
        const auto* value = reinterpret_cast<const char*>(attribute[3]);
        const auto* end = reinterpret_cast<const char*>(attribute[4]);
        session->attributes.push_back({QualifiedName(session->context, attribute[0], attribute[1], attribute[2]),
                                       std::string_view(value, static_cast<std::size_t>(end - value))});
    }
    if (!session->handler.StartElement(QualifiedName(session->context, localName, prefix, uri), session->attributes)) {
        session->stopped = true;
        xmlStopParser(session->context);
    }
}

void OnEndElement(void* opaque, const xmlChar*, const xmlChar*, const xmlChar*)
{
    if (ParseSession* session = SessionOf(opaque))
        session->handler.EndElement();
}

xmlSAXHandler ElementHandlers()
{
    xmlSAXHandler handlers{};
    // libxml2's own handlers for the document and its DTD, so that entity declarations and
    // references are checked exactly as when it builds a tree; the elements come to us, and
    // text, comments and instructions go nowhere.
    xmlSAXVersion(&handlers, 2);
    handlers.startElementNs = &OnStartElement;
    handlers.endElementNs = &OnEndElement;
    handlers.startElement = nullptr;
    handlers.endElement = nullptr;
    handlers.characters = nullptr;
    handlers.ignorableWhitespace = nullptr;
    handlers.cdataBlock = nullptr;
    handlers.comment = nullptr;
    handlers.processingInstruction = nullptr;
    handlers.reference = nullptr;
    return handlers;
}

} // namespace

QString AttributeText(std::string_view rawValue)
{
    QString value = rawValue.find('&') == std::string_view::npos ? Utf8Text(rawValue) : DecodeReferences(rawValue);
    if (value.size() > kMaxValueLength) {
        value.truncate(kMaxValueLength);
        if (value.back().isHighSurrogate())
            value.chop(1);
    }
    return value;
}

XmlParseResult ParseXmlElements(QIODevice& input, XmlElementHandler& handler)
{
    ParseSession session{input, handler, nullptr, false, false, {}};
    xmlSAXHandler handlers = ElementHandlers();
    XmlParserPtr parser(
        xmlCreateIOParserCtxt(&handlers, nullptr, &ReadChunk, nullptr, &session, XML_CHAR_ENCODING_NONE));
    if (!parser)
        return XmlParseResult::NoParser;
    session.context = parser.get();
    parser->_private = &session;
    xmlCtxtUseOptions(parser.get(), kParseOptions);
    xmlParseDocument(parser.get());
    // All the document node holds is the DTD.
    const XmlDocPtr document(parser->myDoc);
    parser->myDoc = nullptr;
    if (session.readFailed)
        return XmlParseResult::ReadFailed;
    if (session.stopped)
        return XmlParseResult::Stopped;
    return parser->wellFormed ? XmlParseResult::Ok : XmlParseResult::NotWellFormed;
}

} // namespace smil::internal
