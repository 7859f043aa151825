// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/SmilDocument.h"

#include "message/smil/IdSequence.h"
#include "message/smil/internal/OwnedList.h"

// Owns the body and the layouts, and passes elements between body, parents and callers as
// unique_ptr, so that each has one owner. Elements refer to regions of a layout without owning
// them; therefore teardown drops the body before the layouts, and SetCurrentLayout has to run
// again when regions were added that elements name. Reset makes the body, without which no page
// can be inserted. New ids are drawn until one is found that neither the body's id set nor a
// layout uses.
CSmilDocument::~CSmilDocument()
{
    // Elements point at regions: the body goes first.
    m_currentLayout = nullptr;
    m_body.reset();
    m_layouts.clear();
}

int CSmilDocument::Reset()
{
    m_currentLayout = nullptr;
    // Replacing the body destroys the old pages while the regions they point at still exist, so it
    // comes before the layouts are cleared.
    m_body = std::make_unique<CSmilBody>();
    m_layouts.clear();
    return 1;
}

std::unique_ptr<CElement> CSmilDocument::CreateElement(ElementKind kind)
{
    auto element = std::make_unique<CElement>();
    element->SetKind(kind);
    element->SetAttribute(ElementAttribute::Id, GenerateUniqueID(QString()));
    return element;
}

std::unique_ptr<CElement> CSmilDocument::CreateMediaElement(const QString& src)
{
    auto element = std::make_unique<CElement>();
    element->SetAttribute(ElementAttribute::Src, src);
    // An empty src gives an id of digits only.
    element->SetAttribute(ElementAttribute::Id, GenerateUniqueID(src));
    return element;
}

int CSmilDocument::InsertElement(std::unique_ptr<CElement>&& element, CElement* parent, const CElement* after)
{
    if (!element) {
        // A fresh par that is refused dies with this local, and the caller's pointer is null as
        // before.
        auto fresh = std::make_unique<CElement>();
        return InsertElement(std::move(fresh), parent, after);
    }
    if (parent)
        return parent->InsertChild(std::move(element), after);
    return m_body ? m_body->InsertAfter(std::move(element), after) : 0;
}

std::unique_ptr<CElement> CSmilDocument::Unlink(const CElement* element)
{
    if (!element)
        return nullptr;
    if (CElement* parent = element->GetParent())
        return parent->RemoveChild(element);
    // GetParent() is null for a page and for an unlinked element alike; Remove tells them apart by
    // answering null for the latter.
    return m_body ? m_body->Remove(element) : nullptr;
}

int CSmilDocument::MoveElement(CElement* element, CElement* newParent, const CElement* after)
{
    if (!element || element == after || element == newParent || (!newParent && !m_body))
        return 0;
    // Linking an element below itself would make it its own ancestor and lose the subtree.
    if (newParent && element->Contains(newParent))
        return 0;

    CElement* oldParent = element->GetParent();
    // Read before unlinking, when the neighbours can still be found. Null means the element was
    // first, which is also how InsertElement is told to put it back in front.
    const CElement* oldPrevious = oldParent ? oldParent->GetPrevChild(element) : GetPrevElement(element);
    std::unique_ptr<CElement> moving = Unlink(element);
    if (!moving)
        return 0;
    // std::move only casts here: a refused insertion leaves `moving` as the owner, so it can be
    // used again below.
    if (InsertElement(std::move(moving), newParent, after))
        return 1;
    // The place was refused (an `after` that is no page): put the element back where it was.
    InsertElement(std::move(moving), oldParent, oldPrevious);
    return 0;
}

int CSmilDocument::DeleteElement(CElement* element)
{
    // The returned pointer is dropped at once, which destroys the element and its subtree; raw
    // pointers into it are dead afterwards.
    Unlink(element);
    return 0;
}

std::unique_ptr<CElement> CSmilDocument::DetachElement(const CElement* element)
{
    return m_body ? m_body->Remove(element) : nullptr;
}

CElement* CSmilDocument::GetNextElement(const CElement* after) const
{
    return m_body ? m_body->GetNextElement(after) : nullptr;
}

CElement* CSmilDocument::GetPrevElement(const CElement* before) const
{
    return m_body ? m_body->GetPrevElement(before) : nullptr;
}

CElement* CSmilDocument::FindElementByID(const QString& id) const
{
    // The id set answers for an unknown id without walking the trees. With repeated ids, the walk
    // below finds the one in the earliest page.
    if (!m_body || !m_body->UsesId(id))
        return nullptr;
    for (int i = 0; i < m_body->GetCount(); ++i) {
        if (CElement* found = m_body->GetAt(i)->FindElementByID(id))
            return found;
    }
    return nullptr;
}

CSmilLayout* CSmilDocument::AddLayout()
{
    auto rootLayout = std::make_unique<CRootLayout>();
    rootLayout->SetID(GenerateUniqueID(QStringLiteral("Root")));
    auto layout = std::make_unique<CSmilLayout>();
    layout->SetRootLayout(std::move(rootLayout));
    m_layouts.push_back(std::move(layout));
    // The vector holds pointers, so this address stays valid when later layouts make it grow.
    return m_layouts.back().get();
}

CRegion* CSmilDocument::AddRegion(CSmilLayout* layout)
{
    CSmilLayout* target = layout ? layout : m_currentLayout;
    if (!target)
        return nullptr;
    auto region = std::make_unique<CRegion>();
    region->SetID(GenerateUniqueID(QStringLiteral("RGN")));
    return target->AppendRegion(std::move(region));
}

CSmilLayout* CSmilDocument::GetNextLayout(const CSmilLayout* after) const
{
    return smil::internal::NextIn(m_layouts, after);
}

void CSmilDocument::SetCurrentLayout(CSmilLayout* layout)
{
    m_currentLayout = layout;
    // Clearing the current layout ends here, so elements keep the regions they were bound to.
    if (!layout || !m_body)
        return;
    for (int i = 0; i < m_body->GetCount(); ++i)
        ResolveRegion(m_body->GetAt(i));
}

CRegion* CSmilDocument::FindRegionInLayout(const QString& id, const CSmilLayout* layout)
{
    if (id.isNull() || !layout)
        return nullptr;
    for (CRegion* region = layout->GetNextRegion(nullptr); region; region = layout->GetNextRegion(region)) {
        const QString regionId = region->GetID();
        // A null id would equal an empty one under Qt's ==, so it is excluded first.
        if (!regionId.isNull() && regionId == id)
            return region;
    }
    return nullptr;
}

CRegion* CSmilDocument::FindRegion(const QString& id) const
{
    return FindRegionInLayout(id, m_currentLayout);
}

void CSmilDocument::ResolveRegion(CElement* element) const
{
    if (!element || !m_currentLayout)
        return;
    const QString name = element->GetAttribute(ElementAttribute::Region);
    // An element whose region attribute is missing or names no region of the current layout is
    // unbound, not left at its old region.
    element->SetRegion(name.isNull() ? nullptr : FindRegion(name));
    for (int i = 0; i < element->GetChildCount(); ++i)
        ResolveRegion(element->GetChildAt(i));
}

QString CSmilDocument::GenerateID(const QString& prefix)
{
    return ProcessIdSequence().Next(prefix);
}

QString CSmilDocument::GenerateUniqueID(const QString& prefix) const
{
    QString id;
    // Ids read from a file may collide with the sequence. Each turn takes a new id from it, so
    // skipped ones are used up.
    do {
        id = GenerateID(prefix);
    } while (IsIdInUse(id));
    return id;
}

bool CSmilDocument::IsIdInUse(const QString& id) const
{
    if (m_body && m_body->UsesId(id))
        return true;
    // The body's id set covers elements only, so root-layouts and regions are searched one by one,
    // in every layout and not just the current one.
    for (const auto& layout : m_layouts) {
        const CRootLayout* root = layout->GetRootLayout();
        if (root && root->GetID() == id)
            return true;
        if (FindRegionInLayout(id, layout.get()))
            return true;
    }
    return false;
}
