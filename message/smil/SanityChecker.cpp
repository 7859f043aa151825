// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/SanityChecker.h"

#include "message/smil/MediaInfoProvider.h"
#include "message/smil/SmilDocument.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Repairs a document in place, in passes that build on one another. Switches are resolved first,
// so that the later passes work on the children that stay. Missing regions are added next and the
// elements bound to them. Media lengths are then read for the whole body before any page is timed,
// because the timing pass falls back on the lengths stored in the elements. The document carries
// all results from pass to pass; the checker itself holds just the providers and the base folder.
const QString kTextRegion = QStringLiteral("Text");
const QString kImageRegion = QStringLiteral("Image");

// The switch, measuring and reset passes go down into these two kinds alone, so switches and media
// below an A element are not reached.
bool IsParOrSeq(const CElement& element)
{
    return element.GetKind() == ElementKind::Par || element.GetKind() == ElementKind::Seq;
}

// Returns the time by value so that callers can test IsSet() and compare in one expression. A time
// that GetTime does not write stays a default-constructed TimeValue.
TimeValue TimeOf(const CElement& element, TimeAttribute id)
{
    TimeValue value;
    element.GetTime(id, value);
    return value;
}

// --- switches ---

// Puts the chosen child of `switchElement` in its place (behind `before`, first for null) and
// deletes the switch with whatever else it holds.
void ReplaceSwitch(CSmilDocument& document, CElement& switchElement, CElement* parent, const CElement* before)
{
    // A lone child is taken whatever its test attribute says, since SelectSwitchChild answers null
    // below two children. With more children the null `wanted` skips the first search, so the
    // fallback alone decides.
    CElement* chosen = switchElement.GetChildCount() == 1
        ? switchElement.GetChildAt(0)
        : CSanityChecker::SelectSwitchChild(&switchElement, TestAttribute::SystemComponent, QString(), QStringLiteral(""));
    // The chosen child has to leave the switch before the switch is deleted, or it would be
    // destroyed with it. When none is chosen, the switch disappears without a replacement.
    if (chosen)
        document.MoveElement(chosen, parent, before);
    document.DeleteElement(&switchElement);
}

// A replaced switch leaves its replacement at the same index, which is examined next; a switch
// directly inside a switch is thus replaced in turn.
void ResolveSwitchesIn(CSmilDocument& document, CElement& container)
{
    // The count is read again on each turn because a switch may vanish. With children a, switch(x,
    // y), b and x chosen, index 1 holds x next; with nothing chosen it holds b. Either way `i`
    // must stay.
    for (int i = 0; i < container.GetChildCount();) {
        CElement& child = *container.GetChildAt(i);
        if (child.GetKind() == ElementKind::Switch) {
            ReplaceSwitch(document, child, &container, container.GetChildAt(i - 1));
            continue;
        }
        if (IsParOrSeq(child))
            ResolveSwitchesIn(document, child);
        ++i;
    }
}

void ResolveSwitches(CSmilDocument& document)
{
    CSmilBody* body = document.GetBody();
    // Works like ResolveSwitchesIn, but on pages: the null parent passed below makes MoveElement
    // link the replacement into the body.
    for (int i = 0; body && i < body->GetCount();) {
        CElement& page = *body->GetAt(i);
        if (page.GetKind() == ElementKind::Switch) {
            // For the first page this asks for index -1, which GetAt answers with null, and
            // InsertAfter takes null as the front of the body.
            ReplaceSwitch(document, page, nullptr, body->GetAt(i - 1));
            continue;
        }
        if (IsParOrSeq(page))
            ResolveSwitchesIn(document, page);
        ++i;
    }
}

// --- layouts ---

void SetRelative(CRegion& region, double left, double top, double width, double height)
{
    // With `absolute` false the fraction counts, so 0.35 is 35 % of the root-layout's width or
    // height, and the pixel argument is merely filled with 0.
    region.SetLength(RegionLengthIndex::Left, false, 0, left);
    region.SetLength(RegionLengthIndex::Top, false, 0, top);
    region.SetLength(RegionLengthIndex::Width, false, 0, width);
    region.SetLength(RegionLengthIndex::Height, false, 0, height);
}

// Replaces the generated id from AddRegion with the fixed name that FixLayout searches for. The
// layout is passed on explicitly, so the region does not land in the current layout by default.
CRegion* AddNamedRegion(CSmilDocument& document, CSmilLayout& layout, const QString& id)
{
    CRegion* region = document.AddRegion(&layout);
    region->SetID(id);
    return region;
}

// The composer's two regions: text below the picture on a portrait screen, beside it otherwise.
void CreateDefaultRegions(CSmilDocument& document, CSmilLayout& layout)
{
    const CRootLayout* root = layout.GetRootLayout();
    if (!root)
        return;
    // A square screen counts as landscape. The default 176 x 208 is portrait, so its text starts
    // at 0.65 * 208, about 135 pixels down.
    const bool portrait = root->GetHeight() > root->GetWidth();
    CRegion* text = AddNamedRegion(document, layout, kTextRegion);
    CRegion* image = AddNamedRegion(document, layout, kImageRegion);
    if (portrait) {
        SetRelative(*text, 0, 0.65, 1.0, 0.35);
        SetRelative(*image, 0, 0, 1.0, 0.65);
    } else {
        SetRelative(*text, 0, 0, 0.35, 1.0);
        SetRelative(*image, 0.35, 0, 0.65, 1.0);
    }
    text->SetFit(FitMode::Meet);
    image->SetFit(FitMode::Meet);
}

// The larger room beside `existing` within `root`: a full-width band above or below it, or a
// full-height band left or right of it.
Rect PlaceMissingRegion(const Rect& root, const Rect& existing)
{
    // The free pixels on each side of `existing`. For a root of 176 x 208 and a picture from 0, 0
    // to 176, 135 they are left 0, right 0, above 0 and below 73, which gives the band 0, 135,
    // 176, 208.
    const int left = existing.left;
    const int right = root.right - existing.right;
    const int above = existing.top;
    const int below = root.bottom - existing.bottom;
    // Equal room in both directions goes to a band above or below; the comparisons inside prefer
    // below and right on a tie.
    if (left + right <= above + below) {
        if (above <= below)
            return {0, existing.bottom, root.right, root.bottom};
        return {0, 0, root.right, existing.top};
    }
    if (left <= right)
        return {existing.right, 0, root.right, root.bottom};
    return {0, 0, existing.left, root.bottom};
}

void FixLayout(CSmilDocument& document, CSmilLayout& layout)
{
    CRootLayout* root = layout.GetRootLayout();
    if (!root)
        return;
    // Each side is filled in on its own, so a width that is set survives a height of 0. This has
    // to precede the region work, since SetRect turns relative lengths into 0 against a root
    // without size.
    if (root->GetHeight() == 0)
        root->SetHeight(CSanityChecker::kDefaultRootHeight);
    if (root->GetWidth() == 0)
        root->SetWidth(CSanityChecker::kDefaultRootWidth);
    const Rect rootRect{0, 0, root->GetWidth(), root->GetHeight()};

    const CRegion* text = CSmilDocument::FindRegionInLayout(kTextRegion, &layout);
    const CRegion* image = CSmilDocument::FindRegionInLayout(kImageRegion, &layout);
    if (text && image)
        return;
    if (!text && !image) {
        CreateDefaultRegions(document, layout);
        return;
    }
    // The region that is already there keeps its place; the other one is fitted around it.
    const CRegion* existing = text ? text : image;
    const Rect existingRect = existing->GetRect(rootRect);
    CRegion* added = AddNamedRegion(document, layout, text ? kImageRegion : kTextRegion);
    SetRelative(*added, 0, 0, 0.5, 0.5); // relative, so that SetRect keeps it relative
    added->SetRect(rootRect, PlaceMissingRegion(rootRect, existingRect));
}

void FixLayouts(CSmilDocument& document)
{
    // The current layout does not change in this function. Setting it again at the end is done for
    // the binding, which is skipped when there is no current layout or no body.
    CSmilLayout* current = document.GetCurrentLayout();
    for (CSmilLayout* layout = document.GetNextLayout(nullptr); layout; layout = document.GetNextLayout(layout))
        FixLayout(document, *layout);
    // Binds every element again, now that the regions it names may exist.
    document.SetCurrentLayout(current);
}

// --- timings ---

bool HasValidTiming(const CElement& element)
{
    // A dur other than 0 is enough and is not compared with begin or end.
    const TimeValue dur = TimeOf(element, TimeAttribute::Dur);
    if (dur.IsSet() && dur.value != 0)
        return true;
    const TimeValue end = TimeOf(element, TimeAttribute::End);
    const TimeValue begin = TimeOf(element, TimeAttribute::Begin);
    // Without a usable dur the end must lie behind the begin: 5000 to 5000 fails, while an end of
    // 5000 without a begin passes.
    return end.IsSet() && end.value != 0 && (!begin.IsSet() || end.value > begin.value);
}

// A child's own duration wins over its media duration, which stands in only when the former is 0.
// Children of 3000 and of 0 with media of 7000 give 7000. The result is 0 when there are no
// children or no length is known.
std::uint32_t GetLongestChildDuration(const CElement& container)
{
    std::uint32_t longest = 0;
    for (int i = 0; i < container.GetChildCount(); ++i) {
        const CElement& child = *container.GetChildAt(i);
        const std::uint32_t duration = child.GetDuration();
        longest = std::max(longest, duration != 0 ? duration : child.GetMediaDuration());
    }
    return longest;
}

// Children that would end at once end with their media, or at `value` when that is unknown.
void SetChildrenEnd(CElement& container, std::uint32_t value)
{
    for (int i = 0; i < container.GetChildCount(); ++i) {
        CElement& child = *container.GetChildAt(i);
        if (child.GetDuration() != 0)
            continue;
        const std::uint32_t media = child.GetMediaDuration();
        // With a `value` of 5000, a picture of unknown length ends at 5000 and a sound measured at
        // 3000 ends at 3000. The begin is left alone.
        child.SetTime(TimeAttribute::End, Milliseconds(media != 0 ? media : value));
    }
}

// Sets the begin too, because one left over from the file would shorten the span from 0 to 10000.
// An existing dur is not touched.
void GiveDefaultLength(CElement& element)
{
    element.SetTime(TimeAttribute::Begin, Milliseconds(0));
    element.SetTime(TimeAttribute::End, Milliseconds(CSanityChecker::kDefaultMediaLength));
}

void ResetTimings(CElement& element)
{
    switch (element.GetKind()) {
    case ElementKind::Par:
    case ElementKind::Seq:
        // Children come first, so that the container's GetDuration is asked after they have
        // received their new times.
        for (int i = 0; i < element.GetChildCount(); ++i)
            ResetTimings(*element.GetChildAt(i));
        element.SetTime(TimeAttribute::Dur, Milliseconds(element.GetDuration()));
        break;
    case ElementKind::A:
    case ElementKind::Switch:
        break;
    default:
        GiveDefaultLength(element);
        break;
    }
}

void FixTimings(CElement& page)
{
    switch (page.GetKind()) {
    case ElementKind::Par:
    case ElementKind::Seq: {
        const std::uint32_t duration = page.GetDuration();
        const bool isPar = page.GetKind() == ElementKind::Par;
        // A page without any length has its media set to the default length, replacing begin and
        // end values they had.
        if (duration == 0) {
            ResetTimings(page);
        } else if (HasValidTiming(page)) {
            // The page's own times stand here, and just the children without a duration are filled
            // in.
            if (isPar)
                SetChildrenEnd(page, duration);
        } else if (isPar) {
            // The par has a length but no usable times of its own, so it is made to last as long
            // as its longest child. That is computed before SetChildrenEnd changes the children. A
            // seq in this situation is left as it is.
            const std::uint32_t longest = GetLongestChildDuration(page);
            page.SetTime(TimeAttribute::Begin, Milliseconds(0));
            page.SetTime(TimeAttribute::Dur, Milliseconds(longest));
            SetChildrenEnd(page, longest);
        }
        break;
    }
    case ElementKind::A:
    case ElementKind::Switch:
        break;
    default: // a media element directly in the body
        if (page.GetDuration() == 0)
            GiveDefaultLength(page);
        break;
    }
}

// --- media files ---

bool IsMidiPath(const QString& path)
{
    static const std::array<QString, 3> kMidiExtensions{QStringLiteral(".midi"), QStringLiteral(".mid"),
                                                        QStringLiteral(".rmi")};
    // Lower case makes "SONG.MID" match as well. Only the ending decides; the file is not opened.
    const QString lower = path.toLower();
    return std::any_of(kMidiExtensions.begin(), kMidiExtensions.end(),
                       [&lower](const QString& extension) { return lower.endsWith(extension); });
}

// `folder` followed by `src`, or nothing when the result would lie outside `folder`: a src comes
// from the file and may be "../../somewhere".
std::optional<QString> MediaPathInside(const QString& folder, const QString& src)
{
    // Cleaning resolves ".." before the comparison. Folder "/msg/" with "../a.mid" becomes
    // "/a.mid", which fails the prefix test, whereas the raw text would pass it.
    const QString path = QDir::cleanPath(folder + src);
    // Without a folder the src must be a relative path that stays below its starting point:
    // "a/../b.mid" becomes "b.mid" and is accepted, an absolute path is refused.
    if (folder.isEmpty()) {
        const bool escapes = QDir::isAbsolutePath(path) || path == u".." || path.startsWith(QStringLiteral("../"));
        return escapes || path == u"." ? std::nullopt : std::optional(path);
    }
    // cleanPath drops a trailing slash, so it is put back: without it, "/msg2/a.mid" would count
    // as inside "/msg". The size test below refuses the folder itself, as with "/" and ".".
    QString base = QDir::cleanPath(folder);
    if (!base.endsWith(u'/'))
        base += u'/';
    return path.startsWith(base) && path.size() > base.size() ? std::optional(path) : std::nullopt;
}

} // namespace

void CSanityChecker::SetMediaInfoProviders(MediaInfoProvider* audioVideo, MediaInfoProvider* animation,
                                           MediaInfoProvider* midi)
{
    // Only the pointers are kept, so the providers have to outlive later calls of Check.
    m_audioVideo = audioVideo;
    m_animation = animation;
    m_midi = midi;
}

void CSanityChecker::SetBaseFolder(const QString& folder)
{
    // A null string keeps the folder set before, while an empty one clears it.
    if (folder.isNull())
        return;
    m_baseFolder = folder;
    // The src is appended directly, so "/msg" and "a.mid" need the slash between them.
    if (!m_baseFolder.isEmpty() && !m_baseFolder.endsWith(u'/'))
        m_baseFolder += u'/';
}

void CSanityChecker::Check(CSmilDocument& document) const
{
    ResolveSwitches(document);
    FixLayouts(document);
    CSmilBody* body = document.GetBody();
    if (!body)
        return;
    for (int i = 0; i < body->GetCount(); ++i)
        ReadMediaDurations(*body->GetAt(i));
    for (int i = 0; i < body->GetCount(); ++i)
        FixTimings(*body->GetAt(i));
}

CElement* CSanityChecker::SelectSwitchChild(const CElement* switchElement, TestAttribute attribute,
                                            const QString& wanted, const QString& fallback)
{
    if (!switchElement || switchElement->GetChildCount() < 2)
        return nullptr;
    const auto firstChild = [switchElement, attribute](auto matches) -> CElement* {
        for (int i = 0; i < switchElement->GetChildCount(); ++i) {
            CElement* child = switchElement->GetChildAt(i);
            if (matches(child->GetTestAttribute(attribute)))
                return child;
        }
        return nullptr;
    };
    if (!wanted.isNull()) {
        // Qt's == treats null and empty strings as equal, so the isNull test is what keeps a child
        // without the attribute from matching an empty `wanted`.
        if (CElement* child = firstChild([&wanted](const QString& value) { return !value.isNull() && value == wanted; }))
            return child;
    }
    if (!fallback.isNull()) {
        // A child without the attribute counts as one with an empty value.
        return firstChild([&fallback](const QString& value) {
            return value.isNull() ? fallback.isEmpty() : value == fallback;
        });
    }
    return nullptr;
}

void CSanityChecker::ReadMediaDurations(CElement& element) const
{
    if (!IsParOrSeq(element)) {
        ReadElementDuration(element);
        return;
    }
    for (int i = 0; i < element.GetChildCount(); ++i)
        ReadMediaDurations(*element.GetChildAt(i));
}

void CSanityChecker::ReadElementDuration(CElement& element) const
{
    const ElementKind kind = element.GetKind();
    if (kind != ElementKind::Animation && kind != ElementKind::Audio && kind != ElementKind::Video)
        return;
    const QString src = element.GetAttribute(ElementAttribute::Src);
    if (src.isEmpty())
        return;
    const std::optional<QString> path = MediaPathInside(m_baseFolder, src);
    if (!path)
        return;
    MediaInfoProvider* provider = ProviderFor(element, *path);
    if (!provider)
        return;
    const std::optional<MediaFacts> facts = provider->ReadMediaInfo(*path);
    if (!facts)
        return;

    // Stored even when the element has times of its own, because the timing pass asks for it where
    // a duration is 0.
    element.SetMediaDuration(facts->durationMs);
    const bool untimed = !TimeOf(element, TimeAttribute::Begin).IsSet() && !TimeOf(element, TimeAttribute::End).IsSet()
        && !TimeOf(element, TimeAttribute::Dur).IsSet();
    // A clip of 7000 ms without times runs from 0 to 7000. A single begin, end or dur in the file
    // is enough to keep the element's times as they are.
    if (untimed && facts->durationMs != 0) {
        element.SetTime(TimeAttribute::Begin, Milliseconds(0));
        element.SetTime(TimeAttribute::End, Milliseconds(facts->durationMs));
    }
}

MediaInfoProvider* CSanityChecker::ProviderFor(const CElement& element, const QString& path) const
{
    switch (element.GetKind()) {
    case ElementKind::Animation:
        return m_animation;
    case ElementKind::Audio:
        return IsMidiPath(path) && m_midi ? m_midi : m_audioVideo;
    // ReadElementDuration lets three kinds through, so this case is video.
    default:
        return m_audioVideo;
    }
}
