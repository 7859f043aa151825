// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <span>
#include <string_view>

class QIODevice;

namespace smil::internal {

// An attribute as the parser hands it over.
struct XmlAttribute {
    // The local name, or prefix:name when the prefix names no namespace.
    std::string_view name;
    // UTF-8 with its white space normalised; an "&" in it starts a reference that the parser
    // left in: "&#38;" or a predefined entity for a character, "&name;" for an entity the file
    // declares itself.
    std::string_view rawValue;
};

// The text of a value: character references and predefined entities give their character, the
// file's own entities are left out (never expanded).
QString AttributeText(std::string_view rawValue);

// Receives the elements of a document in document order; text, comments and processing
// instructions are no part of a presentation and are not passed on.
class XmlElementHandler {
public:
    // False stops the parse.
    virtual bool StartElement(std::string_view name, std::span<const XmlAttribute> attributes) = 0;
    virtual void EndElement() = 0;

protected:
    ~XmlElementHandler() = default;
};

enum class XmlParseResult {
    Ok,
    NoParser,
    ReadFailed,
    NotWellFormed,
    // The handler asked to stop.
    Stopped,
};

// Streams `input` through libxml2 without building a tree: no network, no external DTD, no
// entity expansion, no DTD default attributes; libxml2's nesting and size limits stay on. The
// elements of an entity's replacement text are not passed on, as they are no part of the tree.
XmlParseResult ParseXmlElements(QIODevice& input, XmlElementHandler& handler);

} // namespace smil::internal
