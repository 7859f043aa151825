// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Owners of libxml2 handles.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace smil::internal {

// Deleters for std::unique_ptr, so that libxml2 objects go back through libxml2's own free calls.
struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// xmlFreeParserCtxt leaves myDoc alone; the document needs an XmlDocPtr.
struct XmlParserFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
using XmlParserPtr = std::unique_ptr<xmlParserCtxt, XmlParserFree>;

} // namespace smil::internal
