// SPDX-License-Identifier: GPL-3.0-or-later
// Copy, cut and paste of pages, media items and text, also between two running composers.
#include "message/document/MMSController.h"

#include "message/document/DocumentClipboard.h"
#include "message/media/ExtensionFilter.h"
#include "message/smil/EditorCapability.h"

namespace {

// GetPackedString takes the attribute as a plain number, so the source name can be read from the
// packed record without building an element.
constexpr int kSrcString = int(ElementAttribute::Src);

// Both container kinds count as a page, and null counts as none.
bool isPage(const CElement* element)
{
    return element && (element->GetKind() == ElementKind::Par || element->GetKind() == ElementKind::Seq);
}

} // namespace

// The block carries the sender's id and temporary folder beside the element. PasteElement compares
// the id to tell its own copies from another composer's, and reads foreign media from the folder.
QByteArray CMMSController::CopySelectionToGlobal(const CElement& element) const
{
    const std::uint32_t sender = m_services.clipboard ? m_services.clipboard->senderId() : 0;
    return ElementClipboardBlock::Build(element, sender, TemporaryFolder());
}

std::optional<ElementClipboardBlock::Contents> CMMSController::ReadClipboardBlock(QByteArrayView block)
{
    return ElementClipboardBlock::Read(block);
}

// Peeks into the packed record instead of rebuilding the element, which is enough to decide
// whether a paste is possible.
std::optional<ElementKind> CMMSController::GetClipboardElementKind(QByteArrayView block, int* passThroughIndex)
{
    // Set before the first return, so the caller gets -1 unless the pass-through lookup below
    // finds something.
    if (passThroughIndex)
        *passThroughIndex = -1;
    const auto record = ElementClipboardBlock::Record(block);
    const std::optional<ElementKind> kind = record ? CElement::GetPackedKind(*record) : std::nullopt;
    // An unreadable record leaves here too, because an empty optional also differs from Audio.
    if (kind != ElementKind::Audio || !passThroughIndex)
        return kind;
    const QString extension = lowerExtension(CElement::GetPackedString(*record, kSrcString).value_or(QString()));
    QString passThrough;
    GetSupportedExtensions(nullptr, nullptr, &passThrough, nullptr);
    // The result is a character offset, not an entry number: in ".aaa;.bbb;" the extension ".bbb"
    // gives 5. CanPasteFormat only asks whether it is -1.
    if (listHasExtension(passThrough, extension))
        *passThroughIndex = int(passThrough.indexOf(extension + QLatin1Char(';'), 0, Qt::CaseInsensitive));
    return kind;
}

// Puts the selection on the clipboard and, for a cut, then deletes it from the message.
void CMMSController::CopyToClipboard(bool cut)
{
    // A selected item wins over the page that holds it.
    CElement* element = m_selectedItem ? m_selectedItem : m_selectedPage;
    if (!element || !m_services.clipboard)
        return;
    const QByteArray block = CopySelectionToGlobal(*element);
    if (block.isEmpty())
        return;
    // The private block is offered for every element; plain text joins it only for a text element
    // that has some, so the text can also be pasted where the block means nothing.
    std::vector<std::pair<QString, QByteArray>> formats{{m_services.clipboard->privateFormat(), block}};
    if (element->GetKind() == ElementKind::Text && !element->GetText().isEmpty())
        formats.emplace_back(QString::fromLatin1(kClipboardTextFormat), element->GetText().toUtf8());
    // The clipboard must have accepted the data before a cut goes on, or the element would be lost
    // from both places.
    if (!m_services.clipboard->setContents(formats) || !cut)
        return;
    DeleteElement(element);
    SetModifiedFlag(true); // a cut is an edit like any other
    NotifyViews(nullptr, UpdateHint::Refresh, nullptr);
}

// Answers by format and by where the paste would land: in the selected page or on a new one.
// OnEditPaste relies on the same answer.
bool CMMSController::CanPasteFormat(const QString& format)
{
    if (!m_services.clipboard)
        return false;
    const CEditorCapability& capability = CEditorCapability::Current();
    const int pages = GetPageCount();
    const bool roomForPage = pages < capability.GetMaxPages();
    // Text goes into the selected page if there is one. Without it, AddTextItem makes a page, so
    // the page limit decides.
    if (format == QLatin1String(kClipboardTextFormat))
        return m_selectedPage ? capability.CanAdd(ElementKind::Text, m_selectedPage, pages) : roomForPage;
    if (format != m_services.clipboard->privateFormat())
        return false;
    const std::optional<QByteArray> block = m_services.clipboard->data(format);
    int passThroughIndex = -1;
    const std::optional<ElementKind> kind = block ? GetClipboardElementKind(*block, &passThroughIndex) : std::nullopt;
    if (!kind)
        return false;
    // Audio from the pass-through list needs the capability's explicit permission.
    if (passThroughIndex != -1 && !capability.GetAllowOtherAudio())
        return false;
    // A Par becomes a page of its own even while a page is selected. With the page limit reached,
    // a copied page is therefore refused, while an image may still fit into the selected page.
    if (m_selectedPage && *kind != ElementKind::Par)
        return capability.CanAdd(*kind, m_selectedPage, pages);
    return roomForPage;
}

void CMMSController::OnEditPaste()
{
    if (!m_services.clipboard)
        return;
    const QString privateFormat = m_services.clipboard->privateFormat();
    const QString textFormat = QString::fromLatin1(kClipboardTextFormat);
    if (m_services.clipboard->hasFormat(privateFormat) && CanPasteFormat(privateFormat)) {
        if (auto contents = ReadClipboardBlock(m_services.clipboard->data(privateFormat).value_or(QByteArray())))
            PasteElement(std::move(*contents));
        // Once the private format was accepted the text is not tried, even if the full read of the
        // block fails.
        return;
    }
    if (m_services.clipboard->hasFormat(textFormat) && CanPasteFormat(textFormat))
        PasteText(QString::fromUtf8(m_services.clipboard->data(textFormat).value_or(QByteArray())));
}

// Takes ownership of the element. It renumbers ids, finds the place for it, then inserts it
// directly or through AddMediaItem, depending on who copied it.
void CMMSController::PasteElement(ElementClipboardBlock::Contents contents)
{
    std::unique_ptr<CElement> element = std::move(contents.element);
    // Ids of the copy must not repeat those of its original.
    const auto renumber = [this](CElement& e, auto& self) -> void {
        // The trailing digits are cut to get the prefix: "img12" asks for a new id from "img",
        // while "42" leaves nothing and falls back to "e". An id that is still free is kept.
        const QString id = e.GetAttribute(ElementAttribute::Id);
        if (!id.isEmpty() && FindElementByID(id)) {
            QString prefix = id;
            while (!prefix.isEmpty() && prefix.back().isDigit())
                prefix.chop(1);
            e.SetAttribute(ElementAttribute::Id, GenerateUniqueID(prefix.isEmpty() ? QStringLiteral("e") : prefix));
        }
        for (int i = 0; i < e.GetChildCount(); ++i)
            self(*e.GetChildAt(i), self);
    };
    // Done while the copy is outside the message, so that a match can only be another element. The
    // lambda gets itself as an argument because it cannot name itself.
    renumber(*element, renumber);

    const CEditorCapability& capability = CEditorCapability::Current();
    CElement* parent = nullptr;
    const CElement* anchor = nullptr;
    if (element->GetKind() == ElementKind::Par) {
        // The page is still detached here, so its disallowed children are taken out directly and
        // the selection stays as it is.
        RemoveDisallowedChildren(element.get());
        anchor = m_selectedPage;
    } else if (!m_selectedPage) {
        // The item would need a new page, so a kind whose limit per page is zero has nowhere to
        // go.
        if (capability.GetPageTypeLimit(element->GetKind()) == 0)
            return;
    } else {
        if (!capability.CanAdd(element->GetKind(), m_selectedPage, GetPageCount()))
            return;
        parent = m_selectedPage;
        anchor = m_selectedItem;
    }

    CElement* inserted = nullptr;
    if (contents.senderWindow == m_services.clipboard->senderId()) {
        // From this composer: its files are in the temporary folder already.
        if (isPage(element.get()) || parent) {
            // The plain pointer is taken before the move and stays usable because the tree then
            // owns the element. After a failed insert it must not be touched.
            inserted = element.get();
            if (!InsertElement(std::move(element), parent, anchor))
                return;
            if (parent)
                parent->PropagateDuration(inserted);
        } else {
            // A media item without a target page gets a new one around it; from here on the page
            // is what is inserted.
            auto page = CreateElement(ElementKind::Par);
            CElement* media = element.get();
            page->InsertChild(std::move(element), nullptr);
            media->PropagateDuration(nullptr);
            inserted = page.get();
            if (!InsertElement(std::move(page), nullptr, nullptr))
                return;
        }
        ResolveRegion(inserted);
    } else {
        // The files lie in the other composer's folder and are copied from there without
        // conversion. The result may be a new page around the item.
        inserted = AddMediaItem(std::move(element), parent, anchor, contents.folder, false);
        if (!inserted)
            return;
    }
    // LoadMediaContent descends into pages, so this works for a single item and for a whole page.
    LoadMediaContent(inserted);
    SetModifiedFlag(true);
    NotifyViews(nullptr, UpdateHint::Refresh, nullptr);
}

// Text goes behind the selected item of the selected page, or onto a new page at the end.
// AddTextItem sets the modified flag itself, and only if it succeeds.
void CMMSController::PasteText(const QString& text)
{
    const CSmilBody* body = GetBody();
    const CElement* last = body && body->GetCount() > 0 ? body->GetAt(body->GetCount() - 1) : nullptr;
    if (m_selectedPage)
        AddTextItem(m_selectedPage, m_selectedItem, text);
    else
        AddTextItem(nullptr, last, text);
    NotifyViews(nullptr, UpdateHint::Refresh, nullptr);
}
