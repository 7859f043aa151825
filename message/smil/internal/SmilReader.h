// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/SmilFileResult.h"
#include "message/smil/internal/XmlElementEvents.h"

#include <QSet>
#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CElement;
class CSmilDocument;
class CSmilLayout;
class QIODevice;

namespace smil::internal {

// Turns a SMIL file into the model as it streams by: the root-layout and regions of the head
// go to `layout`, the elements of the body are appended to the owner's body. Neither changes
// unless the whole file reads.
class SmilReader final : private XmlElementHandler {
public:
    SmilReader(CSmilDocument& owner, CSmilLayout& layout);

    SmilFileResult Read(QIODevice& file);

private:
    // What the element being read belongs to.
    enum class Level { Document, Root, Head, Body };

    struct OpenElement {
        Level level;
        // The body element being filled; null for the body itself and outside it.
        CElement* element = nullptr;
    };

    // A region or the root-layout, kept until the whole file has been read.
    struct HeadItem {
        bool rootLayout = false;
        std::vector<std::pair<std::string, QString>> attributes;
    };

    bool StartElement(std::string_view name, std::span<const XmlAttribute> attributes) override;
    void EndElement() override;

    void StartInHead(std::string_view name, std::span<const XmlAttribute> attributes);
    // False when the body nests deeper than the limit.
    bool StartInBody(std::string_view name, std::span<const XmlAttribute> attributes);
    // Leaves out the element and everything in it.
    void SkipElement() { m_skippedDepth = 1; }
    void ReadElementAttributes(std::span<const XmlAttribute> attributes, CElement& element);
    QString RegionName(std::string_view rawValue);

    SmilFileResult Commit();
    void ApplyRegion(const HeadItem& item);
    void ApplyRootLayout(const HeadItem& item);
    // An id of the prefix of new elements, unused in the document and in the file's regions; the
    // file's elements are in the body by then.
    QString NewId();

    CSmilDocument& m_owner;
    CSmilLayout& m_layout;
    std::vector<OpenElement> m_open;
    // Levels of a left-out element still open.
    int m_skippedDepth = 0;
    // Body elements open, pages being level 1.
    int m_bodyDepth = 0;
    bool m_sawRoot = false;
    std::vector<HeadItem> m_headItems;
    // Region attribute values met so far, as in the file and as text.
    static constexpr std::size_t kSharedRegionNames = 16;
    std::vector<std::pair<std::string, QString>> m_regionNames;
    std::vector<std::unique_ptr<CElement>> m_pages;
    // The region ids of the file: `m_layout` need not be one of the owner's layouts.
    QSet<QString> m_regionIds;
    // Elements the file gives no id; they get one when the whole body has been read.
    std::vector<CElement*> m_unnamed;
    int m_elementCount = 0;
};

} // namespace smil::internal
