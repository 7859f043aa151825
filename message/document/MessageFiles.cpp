// SPDX-License-Identifier: GPL-3.0-or-later
// Opening, saving and building the message: the document's file side.
#include "message/document/MMSController.h"

#include "message/document/DocumentEnvironment.h"
#include "message/document/ErrorReporting.h"
#include "message/document/PhoneFolderLink.h"
#include "message/document/internal/FolderFiles.h"
#include "message/document/internal/PartFileNames.h"
#include "message/media/ExtensionFilter.h"
#include "message/media/MediaFileHelpers.h"
#include "message/media/MediaInfoCache.h"
#include "message/mms/ContentTypes.h"
#include "message/mms/MMSCodec2.h"
#include "message/mms/MMSHeader.h"
#include "message/smil/EditorCapability.h"
#include "message/smil/SanityChecker.h"
#include "message/smil/SmilXmlFile.h"
#include "message/text/CodePages.h"
#include "message/text/TextConversions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>

namespace {

const QString kMmsExtension = QStringLiteral(".mms");

// Expects the extension in lower case and with its dot, as lowerExtension returns it.
bool isSmilExtension(const QString& extension)
{
    return extension == QLatin1String(".smi") || extension == QLatin1String(".smil");
}

// The file name cut at its first dot.
QString nameBeforeFirstDot(const QString& path)
{
    // "/x/trip.v2.mms" gives "trip", not "trip.v2".
    return QFileInfo(path).fileName().section(u'.', 0, 0);
}

QString fileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// Phone numbers are typed with separators that an address must not carry; e-mail addresses
// may hold them legitimately.
QString cleanRecipient(const QString& address)
{
    // An address with an at sign only loses the spaces around it.
    if (address.contains(u'@'))
        return address.trimmed();
    QString cleaned = address;
    // Brackets, hyphens and spaces go, anything else stays: "+1 (555) 01-23" becomes "+15550123".
    cleaned.remove(QRegularExpression(QStringLiteral("[()\\- ]")));
    return cleaned;
}

// GetNextTo and GetNextCc move the index on themselves, and an empty result ends the list.
QStringList listOf(const CMMSHeader& header, bool to)
{
    QStringList list;
    int index = 0;
    while (const auto address = to ? header.GetNextTo(index) : header.GetNextCc(index))
        list.append(*address);
    return list;
}

// The order of the addresses does not matter, so [a, b] equals [b, a]. The sizes are compared
// first because [a] would otherwise pass as equal to [a, b].
bool sameAddresses(const QStringList& built, const QStringList& stored)
{
    if (built.size() != stored.size())
        return false;
    return std::all_of(built.begin(), built.end(), [&stored](const QString& a) { return stored.contains(a); });
}

} // namespace

// Replaces the current message by the file. The order is reset, import, repair, load the media
// content, then clear the modified flag; a failed import ends with a new empty document.
bool CMMSController::OpenMessage(const QString& path, bool fromPhone)
{
    // Checked before the reset, so the open message survives when the phone is not connected.
    if (IsPhoneFolderWithoutDevice(path)) {
        if (m_services.ui)
            ShowFileError(*m_services.ui, FileErrorCause::FileNotFound, path);
        return false;
    }
    // OnSaveDocument uses this flag to send the saved file back to the phone. For a local file the
    // old phone item is dropped.
    m_fromPhone = fromPhone;
    if (!fromPhone)
        m_phoneItem = PhoneItem();
    const QString folder = QFileInfo(path).absolutePath();
    const QString name = nameBeforeFirstDot(path);
    const QString extension = lowerExtension(path);

    Reset();
    // Parts of the previous message must go, or FindPartNameByContentId could match one of their
    // ids.
    m_importedParts.clear();
    m_sourcePath.clear();
    QString titleText;
    bool loaded = true;
    // Keeps the bytes of the files just stored, by file name, so that LoadMediaContent need not
    // read them from disk again.
    WrittenFiles written;
    if (extension == kMmsExtension) {
        QString smilPath;
        // An empty smilPath after a successful import means that the message has no presentation;
        // the pages are then built from its parts.
        loaded = ImportMMS(path, smilPath, written);
        if (loaded && !smilPath.isEmpty())
            loaded = LoadSmil(smilPath) && ResolveImportedSources();
        else if (loaded)
            loaded = BuildPagesFromParts({});
        if (loaded) {
            // A separate copy, because saving replaces m_header while IsHeaderChanged still needs
            // the state on file.
            m_storedHeader = std::make_unique<CMMSHeader>(*m_header);
            // A sender in the header marks the message as received.
            m_received = !m_header->GetFrom().isEmpty();
            titleText = m_header->GetSubject();
            m_smilName = fileNameOf(smilPath);
            RepairPresentation();
        }
    } else if (isSmilExtension(extension)) {
        // The media are copied from the folder of the presentation file into the temporary one,
        // where the other methods look for them.
        loaded = LoadSmil(path) && CopySmilMedia(folder, written);
        if (loaded) {
            titleText = name;
            m_smilName = name;
            RepairPresentation();
        }
        m_received = false;
    }
    // The reset has already run and the import may have left half a message, so everything is
    // cleared once more.
    if (!loaded) {
        OnNewDocument();
        return false;
    }

    m_sourcePath = path;
    // Null stands for all pages. It runs after the repair, so the content is loaded for the
    // elements that remain.
    LoadMediaContent(nullptr, written);
    // Opening is not an edit. The flag is cleared after the steps that change the model, or one of
    // them could leave it set.
    SetModifiedFlag(false);
    SetPathName(path);
    SetTitle(titleText);
    // The class follows from the content that was loaded and is applied only if it differs from
    // the current one.
    const std::int32_t contentClass = RecomputeContentClass();
    if (contentClass != CEditorCapability::Current().GetContentClass()) {
        ApplyContentClass(contentClass);
        if (m_services.environment)
            m_services.environment->setImageShrink(true);
    }
    NotifyViews(nullptr, UpdateHint::Opened, nullptr);
    return true;
}

// Unpacks the message into the temporary folder and reports the presentation's path through
// smilPath. Every way out leaves m_header set, empty after a failure, because other methods use it
// without a null check.
bool CMMSController::ImportMMS(const QString& path, QString& smilPath, WrittenFiles& written)
{
    m_header.reset();
    CMMSCodec2 codec;
    const CodecResult result = codec.ReadFile(path);
    // The file is opened a second time only to get the system's reason for the failure.
    if (result == CodecResult::OpenFailed) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) && m_services.ui)
            ShowFileException(*m_services.ui, file, false, path);
        m_header = std::make_unique<CMMSHeader>();
        return false;
    }
    if (result != CodecResult::Success) {
        if (m_services.ui)
            ShowMessageError(*m_services.ui, static_cast<int>(result), fileNameOf(path));
        m_header = std::make_unique<CMMSHeader>();
        return false;
    }
    const QString folder = TemporaryFolder();
    int index = 0;
    while (CMultipartFile* part = codec.GetContainer().GetNext(index)) {
        // Only the first SMIL part is the presentation. A later one is stored like any media part,
        // since smilPath is no longer empty.
        const bool isPresentation = part->GetContentTypeCode() == kContentTypeSmil && smilPath.isEmpty();
        if (isPresentation)
            part->NormalizeSmilLineBreaks();
        const PartFileName wanted = partFileName(*part, isPresentation);
        // A missing temporary folder is turned into a file error, so one check below covers both
        // failures.
        const NewFile stored = folder.isEmpty() ? NewFile{{}, ENOENT}
                                                : writeNewFile(folder, wanted.base, wanted.extension, part->GetData());
        if (!stored.ok()) {
            if (m_services.ui)
                ShowMessageError(*m_services.ui, stored.error, wanted.base);
            m_header = std::make_unique<CMMSHeader>();
            return false;
        }
        if (isPresentation) {
            smilPath = folder + stored.name;
            // The presentation is left out of the part list and the kept bytes, which are for
            // media only.
            continue;
        }
        // The key is the name on disk, which may differ from the name in the message.
        // LoadMediaContent looks up an element's source by it.
        written.insert(stored.name, part->GetData());
        // Keeps the part's own name and content id beside its stored name, so that a source given
        // as a content id can still be matched to its file.
        m_importedParts.push_back({MultiByteToWideString(part->GetName(), kCodePageSystem),
                                   MultiByteToWideString(part->GetContentId(), kCodePageSystem),
                                   part->GetContentTypeCode(), part->GetMimeType(), stored.name});
    }
    // The header has to be taken from the codec, which is destroyed at the end of this method.
    m_header = codec.DetachHeader();
    if (!m_header) {
        m_header = std::make_unique<CMMSHeader>();
        return false;
    }
    return true;
}

// The loader fills the layout, so it is added first, but it becomes the current one only after a
// successful load.
bool CMMSController::LoadSmil(const QString& path)
{
    CSmilLayout* layout = AddLayout();
    if (CSmilXmlFile(*this).Load(layout, path) == SmilFileResult::Ok) {
        SetCurrentLayout(layout);
        return true;
    }
    if (m_services.ui)
        ShowMessageError(*m_services.ui, -2);
    return false;
}

// The caches are declared before the checker that uses them, so they outlive it. They last for
// this one check, and sources are looked up in the temporary folder.
void CMMSController::RepairPresentation()
{
    // A sound or clip that several elements name is measured once.
    MediaInfoCache audioVideo(m_audioVideoInfo);
    MediaInfoCache midi(m_midiInfo);
    CSanityChecker checker;
    checker.SetMediaInfoProviders(&audioVideo, nullptr, &midi);
    checker.SetBaseFolder(TemporaryFolder());
    checker.Check(*this);
}

// Saves as a presentation or as a message, depending on the extension. Path, title and modified
// flag change only after every step has succeeded, including the copy to the phone.
bool CMMSController::OnSaveDocument(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString extension = lowerExtension(path);
    QString target = path;
    QString titleText;
    bool saved = false;
    if (isSmilExtension(extension)) {
        saved = SaveSmil(path);
        titleText = nameBeforeFirstDot(path);
    } else {
        // A name without the message extension gets it added, not replaced: "trip.txt" is saved as
        // "trip.txt.mms".
        if (extension != kMmsExtension)
            target += kMmsExtension;
        std::unique_ptr<CMultipartFile> presentation;
        // The presentation is written in memory. If that fails, BuildMessage is not called and the
        // target file is not touched.
        saved = PresentationPart(QStringLiteral("pres.smil"), presentation) &&
                BuildMessage(target, std::move(presentation), TemporaryFolder());
        // From now on IsHeaderChanged compares with the saved state.
        if (saved)
            m_storedHeader = std::make_unique<CMMSHeader>(*m_header);
        titleText = m_header->GetSubject();
    }
    // Only a complete file goes back to the phone.
    if (saved && m_fromPhone)
        saved = m_services.phone && m_services.phone->saveToPhoneFolder(target, m_phoneItem);
    // The flag stays set when just the copy to the phone failed, so the message still counts as
    // unsaved.
    if (!saved)
        return false;
    SetPathName(target);
    SetTitle(titleText);
    SetModifiedFlag(false);
    return true;
}

// True with a null part is a valid result and means that there is no layout to write. BuildMessage
// accepts the null part.
bool CMMSController::PresentationPart(const QString& name, std::unique_ptr<CMultipartFile>& part)
{
    part.reset();
    if (!GetCurrentLayout())
        return true; // a message without pages has no presentation to carry
    QByteArray text;
    if (CSmilXmlFile(*this).Write(GetCurrentLayout(), text) != SmilFileResult::Ok) {
        if (m_services.ui)
            ShowMessageError(*m_services.ui, -2);
        return false;
    }
    part = std::make_unique<CMultipartFile>();
    part->SetData(text);
    part->SetContentTypeCode(kContentTypeSmil);
    part->SetName(WideToMultiByteString(name, kCodePageSystem));
    m_smilName = name;
    return true;
}

// Builds from files on disk instead of the presentation in memory. An empty smilPath means none,
// but a given path that cannot be loaded fails the build.
bool CMMSController::BuildMMS(const QString& mmsPath, const QString& smilPath, const QString& mediaFolder)
{
    std::unique_ptr<CMultipartFile> presentation;
    if (!smilPath.isEmpty()) {
        presentation = LoadPart(smilPath);
        if (!presentation)
            return false;
        presentation->SetContentTypeCode(kContentTypeSmil);
    }
    return BuildMessage(mmsPath, std::move(presentation), mediaFolder);
}

// Puts the presentation and the media files into one message. The presentation may be null; a
// media file that cannot be loaded fails the whole build before anything is written.
bool CMMSController::BuildMessage(const QString& mmsPath, std::unique_ptr<CMultipartFile> presentation,
                                  const QString& mediaFolder)
{
    if (mmsPath.isEmpty())
        return false;
    CMMSCodec2 codec;
    CMultipartContainer& container = codec.GetContainer();
    // The name is read before the part is moved into the container, because the pointer is null
    // afterwards. BuildHeader needs it for the start reference.
    const QByteArray smilName = presentation ? presentation->GetName() : QByteArray();
    if (presentation)
        container.Add(std::move(presentation));
    // The list is a work queue: each round takes the front element, adds its file and removes the
    // elements with that source. A picture shown on three pages is thus attached once.
    m_mediaList.clear();
    CollectMediaElements(nullptr);
    while (!m_mediaList.empty()) {
        const QString src = m_mediaList.front()->GetAttribute(ElementAttribute::Src);
        // An element without a source has no file to attach. It is erased by hand, since the
        // removal by source is not reached.
        if (src.isEmpty()) {
            m_mediaList.erase(m_mediaList.begin());
            continue;
        }
        // Only a bare name is accepted, so a source cannot name a file outside the media folder.
        auto part = isBareFileName(src) ? LoadPart(QDir(mediaFolder).filePath(src)) : nullptr;
        if (!part) {
            m_mediaList.clear();
            return false;
        }
        // The part goes by the src exactly as the presentation names it.
        part->SetName(WideToMultiByteString(src, kCodePageSystem));
        container.Add(std::move(part));
        // This has to take the front element off as well, or the loop would never end.
        RemoveMediaBySource(src);
    }
    BuildHeader(codec.GetHeader(), smilName);
    const CodecResult result = codec.WriteFile(mmsPath, codec.GetHeader(), container);
    // Taken before the result is checked, so m_header describes this attempt even if writing
    // failed.
    m_header = codec.DetachHeader();
    if (result == CodecResult::Success)
        return true;
    if (m_services.ui)
        ShowMessageError(*m_services.ui, static_cast<int>(result), fileNameOf(mmsPath));
    return false;
}

// An empty file counts as a failure, because the loader must report more than zero. The caller
// gets null, and the user has already been told if there is a user interface.
std::unique_ptr<CMultipartFile> CMMSController::LoadPart(const QString& path) const
{
    auto part = std::make_unique<CMultipartFile>();
    if (part->LoadFromFile(path) > 0)
        return part;
    // Opened once more only to tell why it failed.
    QFile file(path);
    // A file that cannot be opened gets the system's reason. One that opens but gave no data is
    // reported as invalid.
    if (m_services.ui && !file.open(QIODevice::ReadOnly))
        ShowFileException(*m_services.ui, file, false, path);
    else if (m_services.ui)
        ShowFileError(*m_services.ui, FileErrorCause::InvalidFile, path);
    return nullptr;
}

// Fills the given header and leaves the document alone, so IsHeaderChanged can use it for a
// comparison without side effects.
void CMMSController::BuildHeader(CMMSHeader& header, const QByteArray& smilName) const
{
    header.SetMessageType(CMMSHeader::kMessageTypeSendReq);
    header.SetMmsVersion(CMMSHeader::kMmsVersion12);
    // The start reference is the presentation's name in angle brackets: "pres.smil" gives
    // "<pres.smil>". Without a presentation it is left out.
    if (!smilName.isEmpty())
        header.SetRelatedStart(QByteArray('<' + smilName + '>'));
    if (header.GenerateTransactionId().isEmpty())
        header.SetTransactionId("123456");
    // Recipients and subject come from the active view. Without one the header has neither, and
    // only the fields above are set.
    const auto fields = m_services.views ? m_services.views->activeViewFields() : std::nullopt;
    if (!fields)
        return;
    for (const QString& address : fields->to)
        header.AddTo(cleanRecipient(address));
    for (const QString& address : fields->cc)
        header.AddCc(cleanRecipient(address));
    header.SetSubject(fields->subject);
}

// Builds the message as it stands into a temporary file and returns its path, or nothing if a step
// fails. The document's path and modified flag stay as they are.
std::optional<QString> CMMSController::MakeTempMessage()
{
    std::unique_ptr<CMultipartFile> presentation;
    if (!PresentationPart(QStringLiteral("Tmp.smil"), presentation))
        return std::nullopt;
    // The number runs from 0 to 32767, giving a prefix such as "Msg417".
    const QString prefix = QStringLiteral("Msg") + QString::number(QRandomGenerator::global()->bounded(32768));
    const QString path = UniqueTempPath(prefix, QStringLiteral("mms"));
    if (path.isEmpty() || !BuildMessage(path, std::move(presentation), TemporaryFolder()))
        return std::nullopt;
    return path;
}

// Builds the header a save would write now and compares it with the one on file.
bool CMMSController::IsHeaderChanged() const
{
    CMMSHeader built;
    BuildHeader(built, {});
    // With nothing stored, a subject or a single recipient is enough to count as a change.
    const bool builtHasContent = !built.GetSubject().isEmpty() || built.GetRecipientCount(true, true, true) > 0;
    if (!m_storedHeader)
        return builtHasContent;
    const CMMSHeader& stored = *m_storedHeader;
    // To and Cc are compared separately. An address moved from one to the other leaves the total
    // equal but is still a change.
    return built.GetSubject() != stored.GetSubject() ||
           built.GetRecipientCount(true, true, true) != stored.GetRecipientCount(true, true, true) ||
           !sameAddresses(listOf(built, true), listOf(stored, true)) ||
           !sameAddresses(listOf(built, false), listOf(stored, false));
}

// Without kept bytes everything is read from the temporary folder.
void CMMSController::LoadMediaContent(CElement* element)
{
    LoadMediaContent(element, {});
}

// Refreshes size, text and picture data from the files. Null covers the whole message, and a page
// passes the call on to its children.
void CMMSController::LoadMediaContent(CElement* element, const WrittenFiles& written)
{
    if (!element) {
        const CSmilBody* body = GetBody();
        for (int i = 0; body && i < body->GetCount(); ++i)
            LoadMediaContent(body->GetAt(i), written);
        return;
    }
    const QString src = element->GetAttribute(ElementAttribute::Src);
    const QString folder = TemporaryFolder();
    // The path stays empty for a name that is not bare or when there is no temporary folder. The
    // cases below treat that as a missing file.
    const QString path = isBareFileName(src) && !folder.isEmpty() ? folder + src : QString();
    const auto known = path.isEmpty() ? written.cend() : written.constFind(src);
    switch (element->GetKind()) {
    case ElementKind::Par:
    case ElementKind::Seq:
        for (int i = 0; i < element->GetChildCount(); ++i)
            LoadMediaContent(element->GetChildAt(i), written);
        return;
    case ElementKind::Text: return LoadTextContent(*element, path, written);
    case ElementKind::Img: {
        qint64 size = 0;
        QSize pixels;
        // A picture just stored is examined from its bytes in memory, any other from disk.
        const bool read = !path.isEmpty() && (known != written.cend() ? ReadPictureInfo(path, *known, size, pixels)
                                                                      : ReadPictureInfo(path, size, pixels));
        if (read) {
            // The views ask for the thumbnails they show; most pages are not in view yet.
            element->SetThumbnailMaker([path] {
                // The path is captured by value because the maker runs later, when this method has
                // returned. The file is read at that moment.
                QImage thumbnail;
                qint64 bytes = 0;
                QSize pictureSize;
                MakeThumbnail(path, thumbnail, bytes, pictureSize);
                return thumbnail;
            });
            element->SetMediaSize(clampedSize(size));
            element->SetSize(pixels);
        } else {
            // Clears what an earlier load may have left, so an unreadable picture shows no old
            // thumbnail and counts no bytes.
            element->SetThumbnail(QImage());
            element->SetMediaSize(0);
        }
        return;
    }
    case ElementKind::Video: {
        // The element's own region comes first, then the one its attribute names. With neither,
        // the thumbnail gets the colour for "not set".
        const CRegion* region = element->GetRegion() ? element->GetRegion()
                                                     : FindRegion(element->GetAttribute(ElementAttribute::Region));
        element->SetThumbnail(MakeVideoThumbnail(region ? region->GetBackgroundColor() : kColorNotSet));
        // The size is negative when the file cannot be measured; it then counts as zero.
        const qint64 size = known != written.cend() ? known->size() : GetFileSizeByPath(path);
        element->SetMediaSize(clampedSize(std::max<qint64>(size, 0)));
        return;
    }
    default:
        // Here a negative size changes nothing, so the element keeps the size it had.
        if (const qint64 size = known != written.cend() ? known->size() : GetFileSizeByPath(path); size >= 0)
            element->SetMediaSize(clampedSize(size));
        return;
    }
}

// Tries the source as a file name first, then as the content id of an imported part. If both fail,
// the element ends with empty text and size zero.
void CMMSController::LoadTextContent(CElement& element, const QString& path, const WrittenFiles& written)
{
    // Decodes the kept bytes if there are any for this file name, otherwise reads the file. The
    // length is the size in bytes, not the number of characters.
    const auto readText = [&written](const QString& file, QString& text, qint64& length) {
        const auto known = written.constFind(fileNameOf(file));
        if (known == written.cend())
            return ReadTextFile(file, text, length);
        length = known->size();
        return DecodeTextFile(*known, text);
    };
    QString text;
    qint64 length = 0;
    if (!path.isEmpty() && readText(path, text, length)) {
        element.SetText(text);
        element.SetMediaSize(clampedSize(length));
        return;
    }
    // Starts as the folder alone; FindPartNameByContentId appends the stored name to it.
    QString partPath = TemporaryFolder();
    if (FindPartNameByContentId(partPath, element.GetAttribute(ElementAttribute::Src)) &&
        readText(partPath, text, length)) {
        // The source is rewritten to the stored name. With the content id "t1" stored as
        // "text.txt", later loads and BuildMessage find "text.txt" directly.
        element.SetAttribute(ElementAttribute::Src, fileNameOf(partPath));
        element.SetText(text);
        element.SetMediaSize(clampedSize(length));
        return;
    }
    element.SetText(QString());
    element.SetMediaSize(0);
}

// Appends to the path only on success, so after false it still holds what the caller put in.
bool CMMSController::FindPartNameByContentId(QString& path, const QString& contentId) const
{
    const auto found = std::find_if(m_importedParts.begin(), m_importedParts.end(),
                                    [&contentId](const ImportedPart& part) { return part.contentId == contentId; });
    // An empty id is refused even if a part matches, because parts without a content id are listed
    // with an empty one.
    if (contentId.isEmpty() || found == m_importedParts.end())
        return false;
    path += found->storedName;
    return true;
}
