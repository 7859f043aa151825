// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/smil/Element.h"
#include "message/smil/SmilBody.h"
#include "message/smil/SmilLayout.h"

#include <QString>

#include <memory>
#include <vector>

// One presentation: the body with its pages and the layouts, of which one is current. The
// document owns everything in it. Call Reset() once before use; it has no body until then.
// UI thread only.
class CSmilDocument {
public:
    CSmilDocument() = default;
    virtual ~CSmilDocument();
    CSmilDocument(const CSmilDocument&) = delete;
    CSmilDocument& operator=(const CSmilDocument&) = delete;

    // Empties the presentation: no pages, no layouts, no current layout. Answers 1.
    int Reset();
    CSmilBody* GetBody() const { return m_body.get(); }

    // New unlinked elements, owned by the caller until inserted. Ids come from the process's
    // id sequence, skipping ids that this document already uses.
    std::unique_ptr<CElement> CreateElement(ElementKind kind);
    // A par with `src` set (as SetAttribute does) and an id made from the first four characters
    // of `src`; the caller sets the kind.
    std::unique_ptr<CElement> CreateMediaElement(const QString& src);

    // Into `parent` behind `after` (see CElement::InsertChild), or into the body without parent
    // (see CSmilBody::InsertAfter). A null element inserts a new default par. On 0 the element
    // stays with the caller.
    int InsertElement(std::unique_ptr<CElement>&& element, CElement* parent, const CElement* after);
    // Moves a linked element behind `after` in `newParent` (the body for null). Refuses (0, no
    // change) a null element, a move behind itself or into itself or its own subtree, and a move
    // that cannot be placed; the element then stays where it was.
    int MoveElement(CElement* element, CElement* newParent, const CElement* after);
    // Unlinks the element from its parent or the body and deletes it with its subtree. An element
    // in no tree of this document is left alone. Answers 0.
    virtual int DeleteElement(CElement* element);
    // Unlinks a page from the body and hands it back; null when it is not a page.
    std::unique_ptr<CElement> DetachElement(const CElement* element);

    // Pages in body order; null past either end, for a non-page and without a body.
    CElement* GetNextElement(const CElement* after) const;
    CElement* GetPrevElement(const CElement* before) const;
    CElement* FindElementByID(const QString& id) const;

    // Appends a layout with a 0 x 0 root-layout; the current layout stays.
    CSmilLayout* AddLayout();
    // Appends a region covering the whole root-layout to `layout`, or to the current layout for
    // null; null when there is neither.
    CRegion* AddRegion(CSmilLayout* layout);
    CSmilLayout* GetNextLayout(const CSmilLayout* after) const;
    CSmilLayout* GetCurrentLayout() const { return m_currentLayout; }
    // Makes `layout` current and binds every element to its region in it.
    void SetCurrentLayout(CSmilLayout* layout);

    // The first region of `layout` with exactly this id; null when there is none.
    static CRegion* FindRegionInLayout(const QString& id, const CSmilLayout* layout);
    CRegion* FindRegion(const QString& id) const;
    // Binds `element` and its descendants to the regions of the current layout named by their
    // region attributes.
    void ResolveRegion(CElement* element) const;

    // The next id of the process's sequence, without looking at any document.
    static QString GenerateID(const QString& prefix);
    // The next id of the process's sequence that this document does not use yet.
    QString GenerateUniqueID(const QString& prefix) const;

private:
    bool IsIdInUse(const QString& id) const;
    std::unique_ptr<CElement> Unlink(const CElement* element);

    std::vector<std::unique_ptr<CSmilLayout>> m_layouts;
    std::unique_ptr<CSmilBody> m_body;
    CSmilLayout* m_currentLayout = nullptr;
};
