// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/SmilFileResult.h"

#include <libxml/tree.h>

#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class CElement;
class CSmilDocument;
class CSmilLayout;

namespace smil::internal {

// Turns a parsed SMIL document into the model: the root-layout and regions of the head go to
// `layout`, the elements of the body are appended to the owner's body once the whole body has
// been read.
class SmilReader {
public:
    SmilReader(CSmilDocument& owner, CSmilLayout& layout);

    SmilFileResult Read(const xmlNode* documentElement);

private:
    using Pages = std::vector<std::unique_ptr<CElement>>;

    void ReadHead(const xmlNode* node);
    void ReadRegion(const xmlNode* node);
    void ReadRootLayout(const xmlNode* node);
    // False when the body nests deeper than the limit.
    bool ReadBodyLevel(const xmlNode* node, CElement* parent, int depth, Pages& pages);
    void ReadElementAttributes(const xmlNode* node, CElement& element);
    // An id of the prefix of new elements, unused in the document and in the file's regions; the
    // file's elements are in the body by then.
    QString NewId();

    CSmilDocument& m_owner;
    CSmilLayout& m_layout;
    // The region ids of the file: `m_layout` need not be one of the owner's layouts.
    QSet<QString> m_regionIds;
    // Elements the file gives no id; they get one when the whole body has been read.
    std::vector<CElement*> m_unnamed;
    int m_elementCount = 0;
};

} // namespace smil::internal
