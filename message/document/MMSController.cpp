// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/document/MMSController.h"

#include "message/document/PresentationReader.h"

#include "message/document/DocumentChoosers.h"
#include "message/document/DocumentEnvironment.h"
#include "message/document/ErrorReporting.h"
#include "message/document/FileDialogs.h"
#include "message/document/PresentationReader.h"
#include "message/document/StatusPane.h"
#include "message/document/TitleDisplay.h"
#include "message/document/UserInterface.h"
#include "message/media/MediaFileHelpers.h"
#include "message/mms/MMSHeader.h"
#include "message/smil/EditorCapability.h"
#include "platform/engines/ConverterEngine.h"
#include "platform/engines/EngineFactory.h"
#include "platform/engines/MediaEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace {

// String ids of the language module.
enum TextId : std::uint32_t {
    kSaveExtension = 61247,
    kSaveChangesTo = 61248,
    kSaveChanges = 61249,
    kSubjectPrompt = 61251,
    kSaveFilterMms = 61362,
    kSaveFilterSmil = 61363,
};

// Passed to skinBitmap for the placeholder picture that MakeVideoThumbnail paints.
constexpr std::uint32_t kVideoThumbnailBitmap = 214;
constexpr ColorRef kWhite = 0xFFFFFF;
// Spaces that ExpandTabs puts in place of one tab, in the title bar and in the save question.
constexpr int kTitleTabWidth = 8;

// The extension lists, filled once from the engines and kept until exit: videos and sounds that
// the converter reads, sounds used unchanged, pictures.
struct ExtensionLists {
    QString video;
    QString audio;
    QString passThroughAudio;
    QString image;
    bool filled = false;
};

// One instance for the whole process, created on first use. Every controller shares it, and the
// static GetSupportedExtensions can read it without a controller.
ExtensionLists& extensionLists()
{
    static ExtensionLists lists;
    return lists;
}

QString engineExtensions(const CModuleHelper& client, int index)
{
    std::shared_ptr<engines::IExtensionList> list;
    QString patterns;
    // A client that lacks the interface leaves the string empty. A GetExtensions call that fails
    // may already have written to it, so it is cleared: the caller gets a complete list or none.
    if (engines::succeeded(client.QueryInterface(list)) &&
        engines::failed(list->GetExtensions(index, patterns)))
        patterns.clear();
    return patterns.toLower();
}

void appendIfWanted(QString* target, const QString& list)
{
    if (target)
        *target += list;
}

// A ColorRef holds red in its lowest byte, then green, then blue: 0x0000FF gives (255, 0, 0), pure
// red, and 0xFF8000 gives (0, 128, 255).
QColor colorFromRef(ColorRef colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

} // namespace

CMMSController::CMMSController(DocumentServices services)
    : m_services(services)
    , m_header(std::make_unique<CMMSHeader>())
{
    // The order matters: filling the lists needs both the engine clients and m_enginesReady.
    m_enginesReady = CreateEngines();
    FillExtensionLists();
    InitCapabilityDefaults();
}

// Defined here, where CMMSHeader is a complete type; the header only forward-declares it, and its
// unique_ptr members could not be destroyed there.
CMMSController::~CMMSController() = default;

bool CMMSController::CreateEngines()
{
    // The position in this array is the index into m_engineClients. Other code relies on it: the
    // audio/video info provider uses 0, the MIDI one 3, and GetEngineClient counts from 1.
    // Reordering the ids would silently connect them to the wrong engine.
    static constexpr std::array<engines::Guid, 4> kClients{
        engines::CLSID_SoundVideoEngine, engines::CLSID_PictureEngine,
        engines::CLSID_PresentationPlayer, engines::CLSID_MidiEngine};
    for (std::size_t i = 0; i < kClients.size(); ++i)
        if (engines::failed(m_engineClients[i].Create(kClients[i])))
            return false;
    // The presentation player reads messages with the document's own readers.
    std::shared_ptr<engines::IPresentationSetup> player;
    // A player without this interface does not count as a failure, so the engines can still be
    // reported as ready.
    if (engines::succeeded(m_engineClients[2].QueryInterface(player)))
        player->setReader(readPresentation);
    std::shared_ptr<engines::IUnknown> converter;
    if (engines::failed(engines::createInstance(engines::CLSID_ConverterEngine, converter)))
        return false;
    m_converterEngine = engines::interfaceCast<engines::IConverterEngine>(converter);
    // The object may exist and still lack the converter interface; that counts as a failed start
    // too.
    return m_converterEngine != nullptr;
}

void CMMSController::FillExtensionLists()
{
    ExtensionLists& lists = extensionLists();
    // Without engines the lists stay unfilled and unmarked, so a later controller whose engines
    // start can still fill them.
    if (lists.filled || !m_enginesReady)
        return;
    std::vector<std::int32_t> inputTypes;
    if (engines::succeeded(m_converterEngine->GetInputTypes(inputTypes)))
        CModuleHelper::BuildFilterFromTypes(inputTypes, lists.audio, lists.video);
    lists.passThroughAudio = engineExtensions(m_engineClients[3], 1);
    lists.image = engineExtensions(m_engineClients[1], 2);
    lists.filled = true;
}

// The lists are appended, not assigned, so a caller can pass the same string twice to join two
// lists, and must pass an empty one to get a list alone.
void CMMSController::GetSupportedExtensions(QString* video, QString* audio, QString* passThroughAudio,
                                            QString* image)
{
    const ExtensionLists& lists = extensionLists();
    appendIfWanted(video, lists.video);
    appendIfWanted(audio, lists.audio);
    appendIfWanted(passThroughAudio, lists.passThroughAudio);
    appendIfWanted(image, lists.image);
}

void CMMSController::InitCapabilityDefaults()
{
    // This profile is shared by the process, not owned by this document. The limits work together:
    // one text, one picture and one sound already make up the three objects of a page, so a video
    // no longer fits although its own limit is free.
    CEditorCapability& capability = CEditorCapability::Current();
    for (const ElementKind kind : {ElementKind::Text, ElementKind::Audio, ElementKind::Img, ElementKind::Video})
        capability.SetPageTypeLimit(kind, 1);
    capability.SetBodyTypeLimit(ElementKind::Par, 1);
    capability.SetMaxObjectsPerPage(3);
    capability.SetMaxPages(65535);
}

bool CMMSController::OnNewDocument()
{
    m_received = false;
    m_smilName.clear();
    m_targetPhone.clear();
    // A new message is no phone item: saving it must not replace the item last read.
    m_fromPhone = false;
    m_phoneItem = PhoneItem();
    m_pathName.clear();
    m_sourcePath.clear();
    m_importedParts.clear();
    m_modified = false;
    m_header = std::make_unique<CMMSHeader>();
    m_storedHeader.reset();
    // The result is only kept for the return value; the rest of the setup runs even when the reset
    // fails.
    const bool reset = Reset() != 0;

    const DocumentEnvironment* environment = m_services.environment;
    const bool useDefaultClass = environment && environment->settingsInt(QStringLiteral("Use_Def_Msg_Class"), 0) != 0;
    // Class 1 applies when the default class is switched on but its setting is absent. With the
    // switch off or no environment, the unrestricted class is used.
    ApplyContentClass(useDefaultClass ? environment->settingsInt(QStringLiteral("Def_Msg_Class"), 1) : kNoContentClass);

    // Raw pointers into the element tree, dropped before the views are told to update, so that
    // none of them asks for a selection from the old message.
    m_selectedPage = nullptr;
    m_selectedItem = nullptr;
    // The path was cleared above, so an empty title ends at the default title here.
    SetTitle(QString());
    if (m_services.status)
        m_services.status->showMessageSize(0);
    if (m_services.views)
        m_services.views->updateAllViews(nullptr, UpdateHint::NewMessage, nullptr);
    return reset;
}

bool CMMSController::OnOpenDocument(const QString& path)
{
    return OpenMessage(path, false);
}

bool CMMSController::IsModified() const
{
    return m_modified || IsHeaderChanged();
}

QString CMMSController::GetSubject() const
{
    return m_header ? m_header->GetSubject() : QString();
}

void CMMSController::SetTitle(const QString& title)
{
    const UserInterface* ui = m_services.ui;
    QString barText;
    // The subject prompt is the text of an empty subject field, not a real subject, so it falls
    // through to the file name like an empty title.
    if (!title.isEmpty() && (!ui || title != ui->text(kSubjectPrompt))) {
        m_title = title;
        // Only the title bar gets the tabs expanded; m_title and the frame caption keep them.
        barText = ExpandTabs(title, kTitleTabWidth);
    } else if (!m_pathName.isEmpty()) {
        m_title = QFileInfo(m_pathName).fileName();
        barText = m_title;
    } else {
        m_title = m_services.title ? m_services.title->defaultTitle() : QString();
        barText = m_title;
    }
    if (m_services.title) {
        m_services.title->setDocumentTitle(m_title);
        m_services.title->setTitleBarText(barText);
    }
}

void CMMSController::SetPathName(const QString& path)
{
    m_pathName = path;
    // Reads m_fromPhone, which must therefore be set before the path. A message from a phone stays
    // out of the recent files.
    if (!m_fromPhone && m_services.views)
        m_services.views->addToRecentFiles(path);
}

bool CMMSController::SaveModified()
{
    if (!IsModified())
        return true;
    UserInterface* ui = m_services.ui;
    // With nobody to ask, the answer is "cancel", so unsaved changes are not dropped silently.
    if (!ui)
        return false;
    QString name;
    // The subject as typed in the active view goes first, since m_title may be older; m_title is
    // used when there is no view or its subject is empty.
    if (const auto fields = m_services.views ? m_services.views->activeViewFields() : std::nullopt)
        name = fields->subject;
    if (name.isEmpty())
        name = m_title;
    QString prompt;
    if (!name.isEmpty())
        prompt = formatWithName(ui->text(kSaveChangesTo), ExpandTabs(name, kTitleTabWidth));
    else if (!m_pathName.isEmpty())
        prompt = formatWithName(ui->text(kSaveChangesTo), m_pathName);
    else
        prompt = ui->text(kSaveChanges);

    const int answer = ui->messageBox(prompt, mb::kYesNoCancel | mb::kIconExclamation);
    if (answer == mb::Cancel)
        return false;
    // "No" lets the caller go on without saving; the modified state stays set.
    if (answer == mb::No)
        return true;
    if (!m_pathName.isEmpty())
        return OnSaveDocument(m_pathName);
    if (!m_services.fileDialogs)
        return false;
    // The last bar closes the filter list, which has the form "Description|*.ext|...|".
    const std::optional<QString> chosen = m_services.fileDialogs->askSavePath(
        {name, ui->text(kSaveExtension), ui->text(kSaveFilterSmil) + ui->text(kSaveFilterMms) + u'|'});
    // Cancel in the save dialog, like a failed save, returns false and so stops the action that
    // asked.
    return chosen && OnSaveDocument(*chosen);
}

bool CMMSController::IsPhoneFolderWithoutDevice(const QString& path) const
{
    return m_services.phone && m_services.phone->isPhoneFolderWithoutDevice(path);
}

void CMMSController::NotifyViews(const QObject* sender, UpdateHint hint, CElement* object)
{
    // The views are updated at once, the posted message follows, and the size is refreshed last,
    // even when there are no views.
    if (m_services.views) {
        m_services.views->updateAllViews(sender, hint, object);
        m_services.views->postDocumentChanged(hint);
    }
    UpdateSizeStatus();
}

bool CMMSController::IsMediaKind(ElementKind kind)
{
    switch (kind) {
    case ElementKind::Animation:
    case ElementKind::Audio:
    case ElementKind::Img:
    case ElementKind::Ref:
    case ElementKind::Text:
    case ElementKind::TextStream:
    case ElementKind::Video: return true;
    default: return false;
    }
}

// Each tab becomes a fixed number of spaces, with no alignment to columns: "a\tb" with n = 3 gives
// "a", three spaces, "b". A negative n counts as 0 and removes the tabs.
QString CMMSController::ExpandTabs(const QString& text, int n)
{
    QString expanded = text;
    return expanded.replace(u'\t', QString(std::max(n, 0), u' '));
}

qint64 CMMSController::GetFileSizeByPath(const QString& path)
{
    // The file is really opened, so -1 also covers one that exists but cannot be read; an empty
    // file gives 0.
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return -1;
    return file.size();
}

// Appends to m_mediaList without clearing it, so callers clear it first, as HasNoMedia does. The
// root of a given `subtree` is not listed itself, only what lies below it.
void CMMSController::CollectMediaElements(const CElement* subtree)
{
    // A lambda cannot name itself, so it receives itself as `self` to recurse. A parent is listed
    // before its children, which gives tree order.
    const auto collect = [this](const CElement& parent, auto& self) -> void {
        for (int i = 0; i < parent.GetChildCount(); ++i) {
            CElement* child = parent.GetChildAt(i);
            if (IsMediaKind(child->GetKind()))
                m_mediaList.push_back(child);
            if (child->GetChildCount() > 0)
                self(*child, self);
        }
    };
    if (subtree) {
        collect(*subtree, collect);
        return;
    }
    const CSmilBody* body = GetBody();
    for (int i = 0; body && i < body->GetCount(); ++i) {
        CElement* page = body->GetAt(i);
        // Unlike a given subtree root, an element directly in the body is listed itself when it is
        // media.
        if (IsMediaKind(page->GetKind()))
            m_mediaList.push_back(page);
        collect(*page, collect);
    }
}

void CMMSController::RemoveMediaBySource(const QString& src)
{
    // Qt treats a null string as equal to an empty one, so without this check a null `src` would
    // drop every entry whose src is empty or missing.
    if (src.isNull())
        return;
    // Removes every entry with this src, since several elements may share a file. Only the list
    // shrinks; the elements stay in the tree.
    std::erase_if(m_mediaList, [&src](const CElement* element) {
        return element->GetAttribute(ElementAttribute::Src) == src;
    });
}

bool CMMSController::HasNoMedia()
{
    // Overwrites the shared scratch list and leaves it empty, so it must not be called while
    // another operation still uses that list.
    m_mediaList.clear();
    CollectMediaElements(nullptr);
    const bool none = m_mediaList.empty();
    m_mediaList.clear();
    return none;
}

QImage CMMSController::MakeVideoThumbnail(ColorRef colour)
{
    // Loaded on first use. A null picture is stored as well, so a missing bitmap is not asked for
    // again.
    if (!m_videoThumbnailBitmap)
        m_videoThumbnailBitmap = m_services.environment
                                     ? m_services.environment->skinBitmap(kVideoThumbnailBitmap)
                                     : QImage();
    if (m_videoThumbnailBitmap->isNull())
        return {};
    // The colour is settled in three steps: the caller's, then the background of the current
    // root-layout, then white when that is not set either.
    if (colour == kColorNotSet) {
        const CSmilLayout* layout = GetCurrentLayout();
        colour = layout && layout->GetRootLayout() ? layout->GetRootLayout()->GetBackgroundColor() : kColorNotSet;
    }
    if (colour == kColorNotSet)
        colour = kWhite;
    // The target has no alpha channel, so transparent parts of the bitmap show the fill colour.
    QImage thumbnail(m_videoThumbnailBitmap->size(), QImage::Format_RGB32);
    thumbnail.fill(colorFromRef(colour));
    QPainter painter(&thumbnail);
    painter.drawImage(0, 0, *m_videoThumbnailBitmap);
    return thumbnail;
}

QString CMMSController::TemporaryFolder() const
{
    return m_services.environment ? m_services.environment->temporaryFolder() : QString();
}

QString CMMSController::UniqueTempPath(const QString& prefix, const QString& extension) const
{
    const QString folder = TemporaryFolder();
    // Without a temporary folder the result is empty, rather than a name that would resolve
    // against the current directory.
    return folder.isEmpty() ? QString() : MakeUniqueFileName(folder, prefix, extension);
}
