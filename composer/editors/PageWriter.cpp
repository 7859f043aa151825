// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/editors/PageWriter.h"

#include "composer/editors/PageEditState.h"
#include "composer/editors/PageTiming.h"
#include "message/smil/Element.h"
#include "message/smil/SmilDocument.h"

#include <QFileInfo>

#include <algorithm>

using namespace pageeditor;

namespace {

// Writes an edit state into the elements of a page in a fixed order: text, visual, sound, then the
// page's timing. Each of the first three steps looks up the first element of its kind, deletes it
// when the state holds an empty value, creates it when it is absent and otherwise updates it in
// place. Timing comes last because it looks up the picture and text afresh, after deletions and
// changes of kind, and needs the clips' durations. Media sources are written as bare file names,
// without their folder.
CElement* firstOfKind(const CElement& page, ElementKind kind)
{
    for (int i = 0; i < page.GetChildCount(); ++i) {
        if (CElement* child = page.GetChildAt(i); child->GetKind() == kind)
            return child;
    }
    return nullptr;
}

} // namespace

PageWriter::PageWriter(CSmilDocument& document, CElement& page) : m_document(document), m_page(page) {}

CElement* PageWriter::text() const
{
    return firstOfKind(m_page, ElementKind::Text);
}

CElement* PageWriter::visual() const
{
    CElement* picture = firstOfKind(m_page, ElementKind::Img);
    return picture ? picture : firstOfKind(m_page, ElementKind::Video);
}

CElement* PageWriter::sound() const
{
    return firstOfKind(m_page, ElementKind::Audio);
}

void PageWriter::apply(const PageEditState& state)
{
    applyText(state);
    applyVisual(state);
    applySound(state);
    CElement* shown = visual();
    // Only a picture is clipped as a still. A video has its own times from fitMediaTiming, so null
    // is passed in its place.
    CElement* still = shown && shown->GetKind() == ElementKind::Img ? shown : nullptr;
    fitPageTiming(m_page, std::max(state.soundDuration, state.videoDuration), still, text());
}

CElement* PageWriter::append(ElementKind kind, const char* region)
{
    auto element = m_document.CreateElement(kind);
    // The pointer is taken before the move below, after which `element` can no longer supply it.
    CElement* created = element.get();
    if (region)
        created->SetAttribute(ElementAttribute::Region, QString::fromLatin1(region));
    m_document.InsertElement(std::move(element), &m_page, m_page.GetChildAt(m_page.GetChildCount() - 1));
    m_document.ResolveRegion(created);
    return created;
}

void PageWriter::applyText(const PageEditState& state)
{
    // An unset text leaves the element alone, whereas a set but empty one deletes it.
    if (!state.text)
        return;
    CElement* element = text();
    if (state.text->isEmpty()) {
        if (element)
            m_document.DeleteElement(element);
        return;
    }
    // Only a changed text was written to a file of its own; an equal one changes nothing.
    if (state.textFileName.isEmpty())
        return;
    if (!element)
        element = append(ElementKind::Text, "Text");
    element->SetText(*state.text);
    element->SetAttribute(ElementAttribute::Src, state.textFileName);
}

void PageWriter::applyVisual(const PageEditState& state)
{
    CElement* element = visual();
    if (state.visualPath.isEmpty()) {
        if (element)
            m_document.DeleteElement(element);
        return;
    }
    // Whatever the file turned out to be, the slot shows it as a picture unless it is a video.
    const ElementKind kind = state.visualKind == ElementKind::Video ? ElementKind::Video : ElementKind::Img;
    if (!element)
        element = append(kind, "Image");
    const QString name = QFileInfo(state.visualPath).fileName();
    element->SetAttribute(ElementAttribute::Src, name);
    element->SetAttribute(ElementAttribute::Title, name);
    // The element is reused across kinds: a picture replaced by a video keeps its place among the
    // page's children and only changes kind.
    element->SetKind(kind);
    // A video gets its times here. A picture just drops the media duration, since fitPageTiming
    // clips its begin and end later.
    if (kind == ElementKind::Video)
        fitMediaTiming(*element, state.videoDuration, state.videoMediaDuration);
    else
        element->SetMediaDuration(0);
}

void PageWriter::applySound(const PageEditState& state)
{
    CElement* element = sound();
    if (state.soundPath.isEmpty()) {
        if (element)
            m_document.DeleteElement(element);
        return;
    }
    if (!element)
        element = append(ElementKind::Audio, nullptr);
    element->SetAttribute(ElementAttribute::Src, QFileInfo(state.soundPath).fileName());
    fitMediaTiming(*element, state.soundDuration, state.soundMediaDuration);
}
