// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the message: the selection, new media and text, the page editor and deleting.
#include "message/document/MMSController.h"

#include "message/document/DocumentEnvironment.h"
#include "message/document/EditingWindows.h"
#include "message/document/ErrorReporting.h"
#include "message/document/TextFileWriter.h"
#include "message/document/UserInterface.h"
#include "message/document/WaitCursor.h"
#include "message/document/internal/FolderFiles.h"
#include "message/media/ConversionUi.h"
#include "message/media/MediaConverter.h"
#include "message/media/MediaFileHelpers.h"
#include "message/smil/EditorCapability.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr std::uint32_t kTooLargeForMessage = 61336; // "%s" is the file's name
// Ten seconds, used where neither the media nor the page gives a length.
constexpr std::uint32_t kDefaultDurationMs = 10000;
const QString kTextRegion = QStringLiteral("Text");

// Zero means that no length is known: 0 becomes 10000, while 2500 stays 2500.
std::uint32_t orDefault(std::uint32_t ms)
{
    return ms ? ms : kDefaultDurationMs;
}

bool isPage(const CElement* element)
{
    return element && (element->GetKind() == ElementKind::Par || element->GetKind() == ElementKind::Seq);
}

} // namespace

// Defined where the converter's header is included, because deleting an incomplete type would not
// run its destructor.
void CMMSController::ConverterDeleter::operator()(CMediaConverter* converter) const
{
    delete converter;
}

// --- selection

void CMMSController::GetSelection(CElement** page, CElement** item) const
{
    // Either pointer may be null when the caller wants just the other half of the selection.
    if (page)
        *page = m_selectedPage;
    if (item)
        *item = m_selectedItem;
}

// The selection holds plain pointers into the document and owns nothing. Code that deletes or
// detaches a selected element has to change the selection first, as DeleteElement and EditPage do.
void CMMSController::SetSelection(CElement* page, CElement* item)
{
    m_selectedPage = page;
    m_selectedItem = item;
    if (m_services.editing)
        m_services.editing->enableDeleteCommand(HasSelection());
}

bool CMMSController::CanCopySelection() const
{
    return isPage(m_selectedPage);
}

// Without a neighbour in that direction the selection stays and no view is refreshed.
void CMMSController::SelectAdjacentPage(bool previous)
{
    if (!m_selectedPage)
        return;
    CElement* next = previous ? GetPrevElement(m_selectedPage) : GetNextElement(m_selectedPage);
    if (!next)
        return;
    SetSelection(next, m_selectedItem);
    NotifyViews(nullptr, UpdateHint::Refresh, nullptr);
}

int CMMSController::GetPageCount() const
{
    return GetBody() ? GetBody()->GetCount() : 0;
}

// --- new media and text

CMediaConverter* CMMSController::MediaConverter()
{
    // The converter is made on first use and kept for later calls. Without a conversion service
    // the result is null, which FitNewMedia checks.
    if (!m_converter && m_services.conversion) {
        // The wait cursor lasts until the end of this block, so it covers the construction of the
        // converter.
        const WaitCursorScope wait(m_services.waitCursor);
        QString passThrough;
        GetSupportedExtensions(nullptr, nullptr, &passThrough, nullptr);
        m_converter.reset(new CMediaConverter(*m_services.conversion, TemporaryFolder(), passThrough,
                                              m_converterEngine));
    }
    return m_converter.get();
}

// Gives new media its begin and end. On a page ending at 7000 an image gets 0 to 7000, a sound of
// 4000 ends at 4000, and a sound of unknown length ends with the page. If the page end is zero
// too, 10000 is used.
void CMMSController::SetDefaultTiming(CElement* parent, CElement& element)
{
    const bool timed = element.GetKind() == ElementKind::Audio || element.GetKind() == ElementKind::Video;
    const bool still = element.GetKind() == ElementKind::Img || element.GetKind() == ElementKind::Text;
    // Without a page there is no page end to follow: timed media runs for its own length,
    // everything else for the default.
    if (!parent) {
        element.SetTime(TimeAttribute::Begin, Milliseconds(0));
        element.SetTime(TimeAttribute::End, Milliseconds(timed ? orDefault(element.GetMediaDuration())
                                                               : kDefaultDurationMs));
        return;
    }
    if (still || timed) {
        const std::uint32_t pageEnd = parent->GetEndOffset();
        const std::uint32_t end = timed && element.GetMediaDuration() ? element.GetMediaDuration() : orDefault(pageEnd);
        element.SetTime(TimeAttribute::Begin, Milliseconds(0));
        element.SetTime(TimeAttribute::End, Milliseconds(end));
    }
    // When FitNewMedia calls this, the element is not yet a child of the page; InsertMedia
    // propagates again once it is.
    parent->PropagateDuration(&element);
}

// Copies the file that the element names into the temporary folder. On failure the user is told,
// if there is a user interface, and the element keeps its attributes.
bool CMMSController::CopyFileFromFolder(const QString& folder, CElement& element)
{
    const QString src = element.GetAttribute(ElementAttribute::Src);
    const QString source = QDir(folder).filePath(src);
    // A name from another process may only name a file of the folder it came with.
    if (!isBareFileName(src) || !QFileInfo(source).isFile() || !liesInside(source, folder)) {
        if (m_services.ui)
            ShowFileError(*m_services.ui, FileErrorCause::FileNotFound, src);
        return false;
    }
    const QString temp = TemporaryFolder();
    QString copied;
    // Never over a file that is there already: it may belong to another element.
    if (!CopyFileToFolder(temp, source, true, false, copied) &&
        !CopyFileToFolderWithSafeName(temp, source, false, copied)) {
        if (m_services.ui)
            ShowFileError(*m_services.ui, FileErrorCause::Generic, src);
        return false;
    }
    // If the copy had to take another name, the element must follow it. When "a.jpg" is stored as
    // "a1.jpg", Src becomes "a1.jpg" and Title keeps "a.jpg" for display.
    if (!copied.isEmpty() && copied != src) {
        element.SetAttribute(ElementAttribute::Title, src);
        element.SetAttribute(ElementAttribute::Src, copied);
    }
    return true;
}

// Walks the element and its children and stops at the first file that cannot be copied. An element
// without a source, such as a page, just passes the walk on to its children.
bool CMMSController::CopyMediaToFolder(const QString& folder, CElement& element)
{
    if (TemporaryFolder().isEmpty())
        return false;
    if (!element.GetAttribute(ElementAttribute::Src).isEmpty()) {
        if (!CopyFileFromFolder(folder, element))
            return false;
        // Sets the media size from the copied file. InsertMedia compares that size with the
        // remaining budget, so it must be known before the insert.
        LoadMediaContent(&element);
    }
    for (int i = 0; i < element.GetChildCount(); ++i)
        if (!CopyMediaToFolder(folder, *element.GetChildAt(i)))
            return false;
    return true;
}

// Prepares a file the user adds. Source is the path of the file itself, not a folder, and the
// element has its final source, duration and timing when this returns true.
bool CMMSController::FitNewMedia(CElement& element, CElement* parent, const QString& source)
{
    CMediaConverter* converter = MediaConverter();
    if (!converter || !converter->hasEngine()) {
        // Nothing would convert the file, and the model must not name a file it cannot use.
        if (m_services.ui)
            ShowConversionError(*m_services.ui, kMediaNoConverter);
        return false;
    }
    // Convert takes a 32-bit limit. A plain cast would wrap, turning 4294967297 bytes into 1, so
    // larger budgets are capped at 4294967295.
    const int result = converter->Convert(source, std::uint32_t(std::min<std::uint64_t>(GetRemainingBytes(), 0xFFFFFFFF)));
    const std::uint32_t duration = converter->GetDuration();
    // The original can be used as it is, so it is copied from its own folder under the element's
    // source name.
    if (result == kMediaUnchanged) {
        if (!CopyMediaToFolder(QFileInfo(source).absolutePath(), element))
            return false;
        // The duration has to be set before the timing, because SetDefaultTiming takes the end of
        // timed media from it.
        element.SetMediaDuration(duration);
        SetDefaultTiming(parent, element);
        return true;
    }
    if (result != kMediaConverted)
        return false; // the converter has told the user
    // The title keeps the name the user knows, while the source names the converter's output file.
    element.SetAttribute(ElementAttribute::Title, QFileInfo(source).fileName());
    element.SetAttribute(ElementAttribute::Src, converter->GetOutputFileName());
    element.SetMediaDuration(duration);
    SetDefaultTiming(parent, element);
    LoadMediaContent(&element);
    return true;
}

// Returns the topmost element it inserted: the element itself, or the page made around it. On null
// the element is gone, since ownership was handed over with the call.
CElement* CMMSController::InsertMedia(std::unique_ptr<CElement> element, CElement* parent, const CElement* anchor)
{
    CElement* inserted = element.get();
    if (!parent && isPage(inserted))
        return InsertElement(std::move(element), nullptr, anchor) ? inserted : nullptr;
    // Only below the remaining budget: a message exactly at its limit has no room left.
    if (inserted->GetMediaSize() >= GetRemainingBytes()) {
        if (m_services.ui)
            m_services.ui->messageBox(formatWithName(m_services.ui->text(kTooLargeForMessage),
                                                     inserted->GetAttribute(ElementAttribute::Src)),
                                      mb::kIconExclamation | mb::kOk);
        return nullptr;
    }
    // Duration and region are settled after the insert, when the element is a child of the page.
    if (parent) {
        if (!InsertElement(std::move(element), parent, anchor))
            return nullptr;
        parent->PropagateDuration(inserted);
        ResolveRegion(inserted);
        return inserted;
    }
    // An item without a page is wrapped in a new one, which is complete before it enters the
    // message.
    auto page = CreateElement(ElementKind::Par);
    CElement* newPage = page.get();
    page->InsertChild(std::move(element), nullptr);
    inserted->PropagateDuration(nullptr);
    if (!InsertElement(std::move(page), nullptr, anchor))
        return nullptr;
    ResolveRegion(newPage);
    return newPage;
}

// With convert set, source is a media file for FitNewMedia; otherwise it is the folder that holds
// the element's files. Class and layout are settled first, then the files, and the message changes
// last.
CElement* CMMSController::AddMediaItem(std::unique_ptr<CElement> element, CElement* parent, const CElement* anchor,
                                       const QString& source, bool convert)
{
    if (!element)
        return nullptr;
    CEditorCapability& capability = CEditorCapability::Current();
    // A message without a content class takes one from the added element: 2 for audio or an image,
    // 0 for text and 4 for anything else. A class that is already set stays.
    if (capability.GetContentClass() == kNoContentClass) {
        const ElementKind kind = element->GetKind();
        ApplyContentClass(kind == ElementKind::Audio || kind == ElementKind::Img ? 2
                          : kind == ElementKind::Text                            ? 0
                                                                                 : 4);
        if (m_services.environment)
            m_services.environment->setImageShrink(true);
    }
    if (!GetCurrentLayout())
        ChooseLayout(false);
    // Asks for the layout itself rather than the dialog's result, so a missing layout ends the
    // call before files are copied.
    if (!GetCurrentLayout())
        return nullptr;
    // Runs before InsertMedia because the size check there needs the size of the file that will
    // really be sent.
    const bool fitted = convert ? FitNewMedia(*element, parent, source) : CopyMediaToFolder(source, *element);
    if (!fitted)
        return nullptr;
    CElement* inserted = InsertMedia(std::move(element), parent, anchor);
    if (!inserted)
        return nullptr;
    SetModifiedFlag(true);
    UpdateSizeStatus();
    return inserted;
}

// Stores the text as a file, then adds an element that names it. It returns the text element even
// when a new page was made, unlike InsertMedia, which returns the page.
CElement* CMMSController::AddTextItem(CElement* page, const CElement* anchor, const QString& text)
{
    if (CEditorCapability::Current().GetContentClass() == kNoContentClass)
        ChooseMessageClass();
    else if (!GetCurrentLayout())
        ChooseLayout(false);
    // Checked again because the user may have left either dialog without a choice.
    if (CEditorCapability::Current().GetContentClass() == kNoContentClass || !GetCurrentLayout())
        return nullptr;
    QString path;
    // Without a user interface the path stays empty, and the call ends below with the message
    // unchanged.
    if (m_services.ui)
        SaveTextAsTempFile(*m_services.ui, TemporaryFolder(), text, path);
    if (path.isEmpty())
        return nullptr;

    auto element = CreateElement(ElementKind::Text);
    CElement* inserted = element.get();
    // Only the bare name is kept: LoadMediaContent and BuildMessage look for it in the temporary
    // folder and reject names with a path.
    element->SetAttribute(ElementAttribute::Src, QFileInfo(path).fileName());
    element->SetAttribute(ElementAttribute::Region, kTextRegion);
    element->SetText(text);
    element->SetTime(TimeAttribute::Begin, Milliseconds(0));
    if (page) {
        TimeValue end;
        TimeValue dur;
        // The page's end decides, then its duration, but only in milliseconds; other units are
        // passed over. A page without an end and with a duration of 6000 gives a text ending at
        // 6000, one with neither gives 10000.
        std::uint32_t pageEnd = kDefaultDurationMs;
        if (page->GetTime(TimeAttribute::End, end) && end.unit == TimeUnit::Milliseconds)
            pageEnd = end.value;
        else if (page->GetTime(TimeAttribute::Dur, dur) && dur.unit == TimeUnit::Milliseconds)
            pageEnd = dur.value;
        element->SetTime(TimeAttribute::End, Milliseconds(pageEnd));
        if (!InsertElement(std::move(element), page, anchor))
            return nullptr;
    } else {
        element->SetTime(TimeAttribute::End, Milliseconds(kDefaultDurationMs));
        // The new page gets the same span as its text, 0 to 10000.
        auto newPage = CreateElement(ElementKind::Par);
        newPage->SetTime(TimeAttribute::Begin, Milliseconds(0));
        newPage->SetTime(TimeAttribute::End, Milliseconds(kDefaultDurationMs));
        newPage->InsertChild(std::move(element), nullptr);
        if (!InsertElement(std::move(newPage), nullptr, anchor))
            return nullptr;
    }
    ResolveRegion(inserted);
    // Reads the new file back, which also gives the element its media size.
    LoadMediaContent(inserted);
    // An added text is an edit like any other: it must not be lost without a question.
    SetModifiedFlag(true);
    return inserted;
}

// --- the page editor

bool CMMSController::EditPage(CElement* page)
{
    // Class and layout are asked for before the page is detached, so giving up here leaves the
    // message untouched.
    if (CEditorCapability::Current().GetContentClass() == kNoContentClass && !ChooseMessageClass())
        return false;
    if (!GetCurrentLayout() && !ChooseLayout(true))
        return false;
    if (page && page->GetKind() != ElementKind::Par)
        return false;
    // Remembered now, because a detached page no longer has a neighbour to ask for.
    const CElement* before = page ? GetPrevElement(page) : nullptr;
    // The editor works on a page outside the message in both cases, either the detached one or a
    // new one.
    std::unique_ptr<CElement> edited = page ? DetachElement(page) : CreateElement(ElementKind::Par);
    if (!edited)
        return false;
    // The selection may point into the detached page; it is set again below.
    SetSelection(nullptr, nullptr);
    const bool confirmed = m_services.editing && m_services.editing->editPage(*edited, *this);
    CElement* result = edited.get();
    // A cancelled new page is destroyed with its owner. A cancelled existing page must go on, or
    // it would be missing from the message.
    if (!confirmed && !page)
        return false;
    const CSmilBody* body = GetBody();
    // A new page goes behind the last one, an edited page back behind its old neighbour. With
    // pages A, B and C, editing B puts it behind A again; for A the anchor is null.
    const CElement* after = confirmed && !page ? (body->GetCount() ? body->GetAt(body->GetCount() - 1) : nullptr) : before;
    // InsertElement puts a page first behind a null anchor.
    InsertElement(std::move(edited), nullptr, after);
    SetSelection(result, nullptr);
    // After a cancel the page is only put back, so the modified flag keeps its value.
    if (confirmed) {
        LoadMediaContent(result);
            SetModifiedFlag(true);
    }
    NotifyViews(nullptr, UpdateHint::Refresh, nullptr);
    return confirmed;
}

void CMMSController::EditSelectedPage()
{
    if (!isPage(m_selectedPage))
        return;
    // The views hear of the edit even after a cancel, since the result is not looked at.
    EditPage(m_selectedPage);
    NotifyViews(nullptr, UpdateHint::PageEdited, nullptr);
}

// --- deleting

void CMMSController::DeleteSelection()
{
    // The innermost selection goes first, so deleting with an item selected keeps its page.
    if (m_selectedItem)
        DeleteElement(m_selectedItem);
    else if (m_selectedPage)
        DeleteElement(m_selectedPage);
    else
        return;
    // A deletion is an edit: without the flag it would be lost without a question.
    SetModifiedFlag(true);
    NotifyViews(nullptr, UpdateHint::Refresh, nullptr);
}

// Wraps the base class method to keep the selection valid. Deletions of elements in the message
// should come through here, or the selection could point to freed memory.
int CMMSController::DeleteElement(CElement* element)
{
    if (!element)
        return 0;
    CElement* page = m_selectedPage;
    CElement* item = m_selectedItem;
    // Whatever lies inside the deleted subtree goes out of the selection with it.
    if (page && element->Contains(page))
        page = item = nullptr;
    // Only the item is dropped here, so the page stays selected after one of its items is deleted.
    if (item && element->Contains(item))
        item = nullptr;
    // The selection changes before the deletion, while its pointers are still valid, and only if
    // something in it goes away.
    if (page != m_selectedPage || item != m_selectedItem)
        SetSelection(page, item);
    // The class name is needed: an unqualified call would come back to this method without end.
    const int result = CSmilDocument::DeleteElement(element);
    return result;
}

// Takes out the children whose kind has a page limit of zero under the current capability. It
// works on a page in the message as well as on a detached one.
int CMMSController::RemoveDisallowedChildren(CElement* page)
{
    if (!page || page->GetKind() != ElementKind::Par)
        return 0;
    const CEditorCapability& capability = CEditorCapability::Current();
    const bool inBody = GetBody() && GetBody()->Contains(page);
    // Runs backwards because a removal shifts the later children down. Removing child 2 of 4
    // leaves 1 and 0 where they were, while a forward loop would skip the old child 3.
    for (int i = page->GetChildCount() - 1; i >= 0; --i) {
        CElement* child = page->GetChildAt(i);
        if (capability.GetPageTypeLimit(child->GetKind()) != 0)
            continue;
        // A page in the message may hold the selected item, so its children go through
        // DeleteElement, which clears the selection first.
        if (inBody)
            DeleteElement(child);
        else
            page->RemoveChild(child); // a pasted page, not yet in the message
    }
    return 0;
}
