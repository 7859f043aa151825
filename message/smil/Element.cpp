// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/Element.h"

#include "message/smil/internal/ElementIdSet.h"
#include "message/smil/internal/OwnedList.h"

#include <algorithm>
#include <utility>

namespace {

// Keeps the presentation tree: an element owns its children, and InsertChild and RemoveChild keep
// the parent pointers and the body's id set in step with the child lists. A whole subtree shares
// one id set, which JoinIdSet relies on. Test attributes and media details are allocated on the
// first write that needs them, and the getters answer defaults until then. Timing is computed on
// demand: GetDuration draws on the children where an element has no end or dur, and
// PropagateDuration climbs the parents and lengthens those that became too short.
int AttributeSlot(ElementAttribute index)
{
    const int slot = static_cast<int>(index);
    return slot >= 0 && slot < kElementAttributeCount ? slot : -1;
}

int TestAttributeSlot(TestAttribute index)
{
    const int slot = static_cast<int>(index);
    return slot >= 0 && slot < kTestAttributeCount ? slot : -1;
}

// Content ids name a body part of an .mms message; the model keeps only the part's name.
const QString kContentIdPrefix = QStringLiteral("cid:");

constexpr std::size_t kFirstChildCapacity = 4;

} // namespace

CElement::~CElement()
{
    // Destroys the children last to first; a vector's own destructor promises no order.
    while (!m_children.empty())
        m_children.pop_back();
}

CElement::MediaDetails& CElement::Details()
{
    if (!m_media)
        m_media = std::make_unique<MediaDetails>();
    return *m_media;
}

QString CElement::GetText() const
{
    return m_media ? m_media->text : QString();
}

void CElement::SetText(const QString& text)
{
    // A default value on an element without details needs no allocation; once details exist it is
    // stored and so clears the old one. The setters for size, duration and bytes work the same
    // way.
    if (m_media || !text.isNull())
        Details().text = text;
}

const QImage& CElement::GetThumbnail() const
{
    // Static because a reference is returned and must outlive the call.
    static const QImage kNone;
    if (!m_media)
        return kNone;
    if (m_media->makeThumbnail) {
        // Taken out first, so that it runs once and what it holds goes with it.
        const std::function<QImage()> make = std::exchange(m_media->makeThumbnail, nullptr);
        m_media->thumbnail = make();
    }
    return m_media->thumbnail;
}

void CElement::SetThumbnail(QImage thumbnail)
{
    MediaDetails& details = Details();
    // A maker left here would replace the given picture at the next GetThumbnail.
    details.makeThumbnail = nullptr;
    details.thumbnail = std::move(thumbnail);
}

void CElement::SetThumbnailMaker(std::function<QImage()> make)
{
    MediaDetails& details = Details();
    // Lets go of the old picture at once; with an empty `make` the element then has no thumbnail.
    details.thumbnail = QImage();
    details.makeThumbnail = std::move(make);
}

QSize CElement::GetSize() const
{
    return m_media ? m_media->size : QSize(0, 0);
}

void CElement::SetSize(QSize size)
{
    if (m_media || size != QSize(0, 0))
        Details().size = size;
}

std::uint32_t CElement::GetMediaDuration() const
{
    return m_media ? m_media->duration : 0;
}

void CElement::SetMediaDuration(std::uint32_t ms)
{
    if (m_media || ms != 0)
        Details().duration = ms;
}

std::uint32_t CElement::GetMediaSize() const
{
    return m_media ? m_media->bytes : 0;
}

void CElement::SetMediaSize(std::uint32_t bytes)
{
    if (m_media || bytes != 0)
        Details().bytes = bytes;
}

const QString& CElement::GetAttribute(ElementAttribute index) const
{
    // An index outside the attributes gives slot -1, which is never set.
    return m_attributes.Get(AttributeSlot(index));
}

void CElement::SetAttribute(ElementAttribute index, const QString& text)
{
    const int slot = AttributeSlot(index);
    if (slot < 0)
        return;
    if (index == ElementAttribute::Id && m_idSet) {
        // Comes before the attribute is replaced, as the old id is read from it.
        m_idSet->Remove(m_attributes.Get(slot));
        m_idSet->Add(text);
    }
    // "cid:photo.jpg" is stored as "photo.jpg", but "CID:photo.jpg" is stored whole.
    if (index == ElementAttribute::Src && text.startsWith(kContentIdPrefix, Qt::CaseSensitive))
        m_attributes.Set(slot, text.mid(kContentIdPrefix.size()));
    else
        m_attributes.Set(slot, text);
}

int CElement::CopyAttribute(ElementAttribute index, QString& target) const
{
    target = GetAttribute(index);
    return static_cast<int>(target.size());
}

QString CElement::GetTestAttribute(TestAttribute index) const
{
    const int slot = TestAttributeSlot(index);
    return slot < 0 ? QString() : TestAttributeAt(slot);
}

// Does not check `slot`, so the caller has to.
const QString& CElement::TestAttributeAt(int slot) const
{
    static const QString kNotSet;
    return m_testAttributes ? (*m_testAttributes)[static_cast<std::size_t>(slot)] : kNotSet;
}

QString& CElement::TestAttributeSlotFor(int slot)
{
    if (!m_testAttributes)
        m_testAttributes = std::make_unique<std::array<QString, kTestAttributeCount>>();
    return (*m_testAttributes)[static_cast<std::size_t>(slot)];
}

void CElement::SetTestAttribute(TestAttribute index, const QString& text)
{
    const int slot = TestAttributeSlot(index);
    // A null text on an element without test attributes changes nothing.
    if (slot >= 0 && (m_testAttributes || !text.isNull()))
        TestAttributeSlotFor(slot) = text;
}

// The numbers are the positions in m_times, which the duration methods index directly as 0 to 2,
// so both must change together.
int CElement::TimeSlot(TimeAttribute id)
{
    switch (id) {
    case TimeAttribute::Begin: return 0;
    case TimeAttribute::End: return 1;
    case TimeAttribute::Dur: return 2;
    case TimeAttribute::ClipBegin: return 3;
    case TimeAttribute::ClipEnd: return 4;
    }
    return -1;
}

bool CElement::GetTime(TimeAttribute id, TimeValue& value) const
{
    const int slot = TimeSlot(id);
    if (slot < 0)
        return false;
    value = m_times[slot];
    return true;
}

void CElement::SetTime(TimeAttribute id, TimeValue value)
{
    const int slot = TimeSlot(id);
    if (slot >= 0)
        m_times[slot] = value;
}

int CElement::InsertChild(std::unique_ptr<CElement>&& child, const CElement* after)
{
    if (!child)
        return 0;
    // A page holds a few media: one allocation for them rather than one per growth step.
    if (m_children.capacity() == 0)
        m_children.reserve(kFirstChildCapacity);
    // Taken after the reserve, which would invalidate it.
    auto position = m_children.begin();
    if (after) {
        // From the back: appending behind the last child is the common case (readers, editors).
        const auto found = std::find_if(m_children.rbegin(), m_children.rend(),
                                        [after](const auto& c) { return c.get() == after; });
        // base() of a reverse iterator points one past the match: with children A, B, C and
        // `after` B it is C, so the new child lands between B and C.
        position = found == m_children.rend() ? m_children.end() : found.base();
    }
    // Done while `child` still holds the element; the insert below empties it.
    child->m_parent = this;
    child->JoinIdSet(m_idSet);
    m_children.insert(position, std::move(child));
    return 1;
}

std::unique_ptr<CElement> CElement::RemoveChild(const CElement* child)
{
    const auto position = std::find_if(m_children.begin(), m_children.end(),
                                       [child](const auto& c) { return c.get() == child; });
    if (!child || position == m_children.end())
        return nullptr;
    // Moved out first, since erase would destroy the element together with its slot.
    std::unique_ptr<CElement> removed = std::move(*position);
    m_children.erase(position);
    removed->m_parent = nullptr;
    removed->JoinIdSet(nullptr);
    return removed;
}

void CElement::JoinIdSet(ElementIdSet* ids)
{
    // One comparison is enough for the whole subtree, as its elements share one set.
    if (m_idSet == ids)
        return;
    const QString& id = m_attributes.Get(static_cast<int>(ElementAttribute::Id));
    if (m_idSet)
        m_idSet->Remove(id);
    m_idSet = ids;
    if (m_idSet)
        m_idSet->Add(id);
    for (const auto& child : m_children)
        child->JoinIdSet(ids);
}

CElement* CElement::GetNextChild(const CElement* after) const
{
    return smil::internal::NextIn(m_children, after);
}

CElement* CElement::GetPrevChild(const CElement* before) const
{
    return smil::internal::PrevIn(m_children, before);
}

CElement* CElement::GetChildAt(int index) const
{
    return index >= 0 && index < GetChildCount() ? m_children[static_cast<std::size_t>(index)].get() : nullptr;
}

int CElement::CountChildrenOfKind(ElementKind kind) const
{
    return static_cast<int>(std::count_if(m_children.begin(), m_children.end(),
                                          [kind](const auto& c) { return c->m_kind == kind; }));
}

bool CElement::Contains(const CElement* element) const
{
    // Walks up from `element`, so the cost is its depth and not the size of this subtree; null
    // gives false.
    for (const CElement* e = element; e; e = e->m_parent) {
        if (e == this)
            return true;
    }
    return false;
}

const CElement* CElement::FindElementByID(const QString& id) const
{
    if (id.isNull())
        return nullptr;
    const QString& own = m_attributes.Get(static_cast<int>(ElementAttribute::Id));
    // Qt compares a null string equal to an empty one, so without the null check an element with
    // no id would match an empty `id`.
    if (!own.isNull() && own == id)
        return this;
    for (const auto& child : m_children) {
        if (const CElement* found = child->FindElementByID(id))
            return found;
    }
    return nullptr;
}

CElement* CElement::FindElementByID(const QString& id)
{
    return const_cast<CElement*>(std::as_const(*this).FindElementByID(id));
}

// With both end and dur set the earlier finish wins: begin 1000, dur 5000 and end 4000 give 4000,
// and without the end 6000. With neither set the children decide; the stored media duration is not
// consulted.
std::uint32_t CElement::GetDuration() const
{
    const TimeValue& begin = m_times[0];
    const TimeValue& end = m_times[1];
    const TimeValue& dur = m_times[2];
    const std::uint32_t beginOffset = begin.IsSet() ? begin.value : 0;
    if (end.IsSet())
        return dur.IsSet() ? std::min(end.value, beginOffset + dur.value) : end.value;
    if (dur.IsSet())
        return dur.value + beginOffset;

    // The extent comes from the children; an unset begin keeps its value word (0 as a rule).
    std::uint32_t extent = 0;
    for (const auto& child : m_children) {
        const std::uint32_t d = child->GetDuration();
        // Children of a par run together, those of other kinds one after another: 2000 and 3000
        // give 3000 in a par and 5000 elsewhere.
        extent = m_kind == ElementKind::Par ? std::max(extent, d) : extent + d;
    }
    return extent + begin.value;
}

std::uint32_t CElement::GetEndOffset() const
{
    const TimeValue& begin = m_times[0];
    const TimeValue& end = m_times[1];
    const TimeValue& dur = m_times[2];
    // Without a begin, dur goes before end even when end is smaller, which differs from
    // GetDuration. Children are not consulted.
    if (!begin.IsSet())
        return dur.IsSet() ? dur.value : end.IsSet() ? end.value : 0;
    if (end.IsSet())
        return end.value > begin.value ? end.value - begin.value : 0;  // no wrap for end < begin
    return dur.IsSet() ? dur.value + begin.value : 0;
}

// Where this element ends by its own timing, as PropagateDuration compares it.
std::uint32_t CElement::OwnEnd() const
{
    const TimeValue& begin = m_times[0];
    const TimeValue& end = m_times[1];
    const TimeValue& dur = m_times[2];
    const std::uint32_t durEnd = dur.value + (begin.IsSet() ? begin.value : 0);
    if (!end.IsSet())
        return durEnd;
    return dur.IsSet() ? std::min(end.value, durEnd) : end.value;
}

// Climbs while the parent ends too early and stops at the first one that lasts long enough;
// ancestors above that one are not looked at. With no begin set, a child that ends at 7000 in a
// parent with dur 5000 raises that dur to 7000, and the parent is then compared with its own
// parent.
void CElement::PropagateDuration(const CElement* child)
{
    const CElement* grown = child ? child : this;
    CElement* parent = child ? this : m_parent;
    // The order in the step matters: `grown` takes the old parent before `parent` moves up.
    for (; parent; grown = parent, parent = parent->m_parent) {
        const std::uint32_t needed = grown->GetDuration();
        if (needed <= parent->OwnEnd())
            return;
        const TimeValue& begin = parent->m_times[0];
        // A kept end would still cap the parent, as GetDuration takes the earlier of end and dur.
        parent->m_times[1] = TimeValue{};
        parent->m_times[2] = Milliseconds(begin.IsSet() ? begin.value + needed : needed);
    }
}
