// SPDX-License-Identifier: GPL-3.0-or-later
// The strip as a drop host: files, message files, elements in the private format and text.
#include "composer/views/PageWnd.h"

#include "composer/views/StripHost.h"
#include "composer/views/internal/StripElements.h"
#include "message/document/MMSController.h"
#include "message/smil/EditorCapability.h"
#include "message/smil/SmilBody.h"

#include <QFileInfo>
#include <QMimeData>

#include <algorithm>

using namespace stripelements;
using namespace stripgeometry;

// --- dropping in

int CPageWnd::ChildrenOfKind(ElementKind kind) const
{
    // Counts direct children only, so what lies inside a nested par or seq is left out. The count
    // comes from the bars of the last build and follows an edit only once the strip has been
    // rebuilt.
    return int(std::count_if(m_bars.begin(), m_bars.end(),
                             [kind](const CPageElement& bar) { return bar.element->GetKind() == kind; }));
}

// Answers from the capability limits and the bars now on the strip, and changes nothing. The drop
// handlers ask it both while a drag hovers and when a file is inserted.
bool CPageWnd::CanAccept(ElementKind kind) const
{
    const CEditorCapability& capability = CEditorCapability::Current();
    if (isTopLevel()) {
        // A kind the body itself may hold needs no page around it, so the page limit is not
        // consulted for it.
        if (capability.GetBodyTypeLimit(kind) != 0)
            return true;
        // A negative maximum means no limit on pages. With a maximum of 3, a strip of 2 bars goes
        // on to the type check below, while one of 3 bars refuses.
        const int maxPages = capability.GetMaxPages();
        if (maxPages >= 0 && int(m_bars.size()) >= maxPages)
            return false;
        // Anything else dropped here has to live in a page of its own, so what a page may hold
        // decides.
        return capability.GetPageTypeLimit(kind) != 0;
    }
    const int limit = capability.GetPageTypeLimit(kind);
    // -1 stands for no limit. With a limit of 1 and one image on the strip, a second image is
    // refused; a limit of 0 refuses even on an empty strip.
    if (limit != -1) {
        if (ChildrenOfKind(kind) >= limit)
            return false;
        const int maxObjects = capability.GetMaxObjectsPerPage();
        if (maxObjects != -1 && int(m_bars.size()) >= maxObjects)
            return false;
    }
    const bool unrestricted = capability.IsUnrestricted();
    const auto allowed = [&](ElementKind k) { return capability.GetPageTypeLimit(k) != 0; };
    // Video and images exclude each other in every mode, while video and audio may share a page
    // only when the capability is unrestricted. Each pair is tested from both sides, so a change
    // to one case needs the same change in its counterpart.
    switch (kind) {
    case ElementKind::Video:
        return allowed(kind) && ChildrenOfKind(ElementKind::Img) == 0
               && (unrestricted || ChildrenOfKind(ElementKind::Audio) == 0);
    case ElementKind::Audio:
        return allowed(kind) && (unrestricted || ChildrenOfKind(ElementKind::Video) == 0);
    case ElementKind::Img:
        return allowed(kind) && ChildrenOfKind(ElementKind::Video) == 0;
    default:
        return true;
    }
}

bool CPageWnd::IsAudioFileAllowed(const QString& path) const
{
    if (CEditorCapability::Current().GetAllowOtherAudio())
        return true;
    QString passThrough;
    // Only the pass-through list is wanted; null skips the others. A file matching one of its
    // entries is the other audio that the capability has just ruled out.
    CMMSController::GetSupportedExtensions(nullptr, nullptr, &passThrough, nullptr);
    return FindFileByExtension({path}, extensionEntries(passThrough)).isEmpty();
}

QString CPageWnd::ExtensionsFor(ElementKind kind) const
{
    QString video;
    QString audio;
    QString passThrough;
    QString image;
    CMMSController::GetSupportedExtensions(&video, &audio, &passThrough, &image);
    switch (kind) {
    case ElementKind::Img: return extensionEntries(image);
    case ElementKind::Video: return extensionEntries(video);
    case ElementKind::Audio:
        // The pass-through extensions count as audio only while the capability allows other audio,
        // which is how DroppedKind comes to ignore such files otherwise.
        return extensionEntries(CEditorCapability::Current().GetAllowOtherAudio() ? audio + passThrough : audio);
    default: return {};
    }
}

std::optional<ElementKind> CPageWnd::DroppedKind(const QString& path) const
{
    // The first kind that both has room and matches the extension wins, in the order image, video,
    // audio. A kind that is full is passed over, so its files give no result unless a later kind
    // lists the same extension.
    for (const ElementKind kind : {ElementKind::Img, ElementKind::Video, ElementKind::Audio})
        if (CanAccept(kind) && !FindFileByExtension({path}, ExtensionsFor(kind)).isEmpty())
            return kind;
    return std::nullopt;
}

bool CPageWnd::isMessageFile(const QString& path) const
{
    const QString extension = m_host.text(stripids::kMessageExtensionText).toLower();
    // The host's text has to include the dot, since one is put before the suffix here. Only the
    // part after the last dot counts and case is ignored: "trip.old.XYZ" is compared as ".xyz".
    return !extension.isEmpty() && u'.' + QFileInfo(path).suffix().toLower() == extension;
}

Qt::DropAction CPageWnd::dropFilesEnter(const DropNames& names, QRegion& accept)
{
    // One usable name is enough to accept the whole drag.
    bool accepted = std::any_of(names.names.begin(), names.names.end(),
                                [this](const QString& name) { return DroppedKind(name).has_value(); });
    // Message files count only when they come as shell files; dropFiles makes the same test before
    // it opens one.
    if (names.format == DropNames::Format::ShellFiles
        && std::any_of(names.names.begin(), names.names.end(), [this](const QString& n) { return isMessageFile(n); }))
        accepted = true;
    if (!accepted)
        return Qt::IgnoreAction;
    // The drawing area is kept in logical coordinates, while the accepted region is in the
    // window's, hence the conversion.
    accept += visual(drawingRect());
    return Qt::CopyAction;
}

Qt::DropAction CPageWnd::dropDataEnter(const QMimeData& mime, QRegion& accept)
{
    Qt::DropAction effect = Qt::IgnoreAction;
    // The private format takes precedence. If it is present but refused, the text that DragOut
    // puts beside it is not tried as a text element.
    if (mime.hasFormat(m_host.privateFormat())) {
        const QByteArray block = mime.data(m_host.privateFormat());
        int passThroughIndex = -1;
        const auto kind = CMMSController::GetClipboardElementKind(block, &passThroughIndex);
        // An index of 0 or more marks the audio as one of the pass-through types, which need the
        // capability's consent just as such files do.
        const bool audioRefused = kind == ElementKind::Audio && passThroughIndex >= 0
                                  && !CEditorCapability::Current().GetAllowOtherAudio();
        const auto contents = ElementClipboardBlock::Read(block);
        // An element from this composer is offered as a move and one from another sender as a
        // copy; dropData checks the sender again before it moves anything.
        if (kind && contents && CanAccept(*kind) && !audioRefused)
            effect = contents->senderWindow == m_host.senderId() ? Qt::MoveAction : Qt::CopyAction;
    } else if (mime.hasText() && CanAccept(ElementKind::Text)) {
        effect = Qt::CopyAction;
    }
    if (effect != Qt::IgnoreAction)
        accept += visual(drawingRect());
    return effect;
}

bool CPageWnd::dropData(const QMimeData& mime, Qt::DropAction action)
{
    CMMSController* doc = document();
    if (!doc)
        return false;
    // The drop itself brings no position, so the anchor comes from the point that the last
    // dragOver stored.
    CElement* anchor = GetInsertAnchor(m_lastDropPoint);
    if (mime.hasFormat(m_host.privateFormat())) {
        auto contents = CMMSController::ReadClipboardBlock(mime.data(m_host.privateFormat()));
        if (!contents || !contents->element)
            return false;
        if (action == Qt::MoveAction) {
            // Only this composer's own elements move; anything else is copied with its files.
            if (contents->senderWindow != m_host.senderId())
                return false;
            // The block serves only to name the element: the one that moves is looked up in the
            // document by its id. No rebuild is requested here, because DragOut sends the refresh
            // command when its drag ends as a move.
            return MoveElementToPoint(contents->element->GetAttribute(ElementAttribute::Id), m_lastDropPoint);
        }
        if (action != Qt::CopyAction)
            return false;
        const bool added = doc->AddMediaItem(std::move(contents->element), m_container, anchor, contents->folder, false);
        // Requested whether or not the item was added, and it runs only after this handler has
        // returned.
        RequestRebuild();
        return added;
    }
    if (!mime.hasText())
        return false;
    const bool added = doc->AddTextItem(m_container, anchor, mime.text()) != nullptr;
    RequestRebuild();
    return added;
}

bool CPageWnd::MoveElementToPoint(const QString& id, QPoint point)
{
    CMMSController* doc = document();
    CElement* element = doc && !id.isEmpty() ? doc->FindElementByID(id) : nullptr;
    if (!element)
        return false;
    // A page dropped into itself, or a container into its own subtree, cannot move there.
    if (m_container && element->Contains(m_container))
        return false;
    CElement* anchor = GetInsertAnchor(point);
    CElement* target = m_container;
    CElement* newPage = nullptr;
    // A leaf cannot stand among the pages, so it gets a new par as its page. A container goes into
    // the body as it is.
    if (isTopLevel() && !isContainer(*element)) {
        if (doc->InsertElement(doc->CreateElement(ElementKind::Par), nullptr, anchor) == 0)
            return false;
        // The new page stands right after the anchor, or first in the body without one. Dropped
        // after the second page, the leaf lands in a new third page.
        newPage = target = anchor ? doc->GetNextElement(anchor) : doc->GetBody()->GetAt(0);
        // The anchor was a page and means nothing inside the new, empty one; null puts the element
        // at its start.
        anchor = nullptr;
    }
    const bool moved = doc->MoveElement(element, target, anchor) != 0;
    if (!moved && newPage)
        doc->DeleteElement(newPage); // no empty page is left behind
    doc->SetModifiedFlag(moved);
    doc->UpdateSizeStatus();
    // The target is null when a container was moved among the pages, and then there is no parent
    // container to bring up to date.
    if (moved && target)
        target->PropagateDuration(element);
    return moved;
}

bool CPageWnd::dropFiles(const DropNames& names, Qt::DropAction action)
{
    if (names.names.isEmpty() || names.names.first().isEmpty())
        return false;
    // Only the first name is used, in keeping with chooseFiles, which returns one file at most.
    const QString path = names.names.first();
    if (names.format == DropNames::Format::ShellFiles && isMessageFile(path)) {
        m_host.openMessageFile(path);
        return action != Qt::IgnoreAction;
    }
    // Queued so that the drop can finish first. The lambda holds its own copy of the path, and Qt
    // discards the call if this strip is destroyed before it runs.
    QMetaObject::invokeMethod(this, [this, path] { InsertDroppedFile(path); }, Qt::QueuedConnection);
    return action != Qt::IgnoreAction;
}

void CPageWnd::InsertDroppedFile(const QString& path)
{
    CMMSController* doc = document();
    // The kind is worked out again because the call was queued; a file that no longer fits is
    // skipped and only the rebuild follows.
    const auto kind = DroppedKind(path);
    if (doc && kind) {
        CElement* anchor = GetInsertAnchor(m_lastDropPoint);
        std::unique_ptr<CElement> element = doc->CreateElement(*kind);
        element->SetAttribute(ElementAttribute::Src, QFileInfo(path).fileName());
        // Audio has nothing to show and so gets no region; images and video both go to the one
        // named "Image".
        if (*kind != ElementKind::Audio)
            element->SetAttribute(ElementAttribute::Region, QStringLiteral("Image"));
        doc->AddMediaItem(std::move(element), m_container, anchor, path, true);
    }
    RequestRebuild();
}

void CPageWnd::dragOver(Qt::DropAction, QPoint point)
{
    // Kept for dropData and InsertDroppedFile, which both run without a position of their own.
    m_lastDropPoint = logical(point);
}

void CPageWnd::dragLeave()
{
    update();
}

QString CPageWnd::dropFolder()
{
    return m_host.temporaryFolder();
}

QStringList CPageWnd::chooseFiles(const DropNames& names)
{
    const CEditorCapability& capability = CEditorCapability::Current();
    // Room means a limit that is neither 0 nor used up: -1 always has room, and a limit of 2 has
    // room while the strip holds 0 or 1 of the kind.
    const auto room = [&](ElementKind kind, int onStrip) {
        const int limit = capability.GetPageTypeLimit(kind);
        return limit != 0 && (limit == -1 || limit > onStrip);
    };
    QString video;
    QString audio;
    QString passThrough;
    QString image;
    CMMSController::GetSupportedExtensions(&video, &audio, &passThrough, &image);
    QString chosen;
    // Images are tried first, then audio, then video; a later kind is looked at only while nothing
    // has been chosen.
    if (room(ElementKind::Img, ChildrenOfKind(ElementKind::Img)))
        chosen = FindFileByExtension(names.names, extensionEntries(image));
    if (chosen.isEmpty() && room(ElementKind::Audio, ChildrenOfKind(ElementKind::Audio)))
        chosen = FindFileByExtension(names.names, extensionEntries(audio + passThrough));
    if (chosen.isEmpty() && room(ElementKind::Video, ChildrenOfKind(ElementKind::Video)))
        chosen = FindFileByExtension(names.names, extensionEntries(video));
    return chosen.isEmpty() ? QStringList() : QStringList{chosen};
}

QString CPageWnd::preferredDataFormat() const
{
    return m_host.privateFormat();
}
