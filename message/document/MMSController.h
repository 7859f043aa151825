// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/document/DocumentServices.h"
#include "message/document/DocumentViews.h"
#include "message/document/PhoneFolderLink.h"
#include "message/media/EngineMediaInfoProvider.h"
#include "message/media/ModuleHelper.h"
#include "message/smil/SmilDocument.h"
#include "message/smil/ElementClipboardBlock.h"
#include "message/smil/SmilTypes.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CElement;
class CMediaConverter;
class CMMSHeader;
class CMultipartFile;
class CSmilLayout;

namespace engines {
class IConverterEngine;
}

// The message being composed: its presentation (the SMIL model it derives from), its MMS header
// and its media files, which all lie in the per-run temporary folder under plain file names. It
// opens messages from .mms, .smi and .smil files and phone items, saves them as SMIL or builds
// them into .mms files, keeps the modified state and the title, and tells the views what changed.
// It reaches the user and the windows only through its services. UI thread only.
//
// Results are true on success. Failures are shown to the user here, with the texts of the error
// reporting, and never reach the caller in another form.
class CMMSController : public CSmilDocument {
public:
    // The content class that stands for "none": the unrestricted limits.
    static constexpr std::int32_t kNoContentClass = 65535;

    // Creates the media engines (see IsEnginesReady) and an empty header. Call OnNewDocument
    // before use.
    explicit CMMSController(DocumentServices services);
    ~CMMSController() override;
    CMMSController(const CMMSController&) = delete;
    CMMSController& operator=(const CMMSController&) = delete;

    // --- lifecycle and state

    // False when an engine could not be created; the application then refuses to start.
    bool IsEnginesReady() const { return m_enginesReady; }

    // Starts a new, empty message with the default content class; no page and no layout yet.
    bool OnNewDocument();
    // The one way a message is loaded: a .mms file, a .smi or .smil file, or any other file as
    // an empty message. `fromPhone` keeps the phone item set with SetPhoneItem; false forgets
    // it. A failure is shown and leaves a new message behind.
    bool OpenMessage(const QString& path, bool fromPhone);
    // The framework's open (recent-file list): OpenMessage(path, false).
    bool OnOpenDocument(const QString& path);
    // Saves to `path`: .smi and .smil (any case) as SMIL with the media beside it, anything else
    // as .mms (".mms" appended when the path ends otherwise). A message from a phone is then
    // written back to the phone. On failure path, title and modified state stay.
    bool OnSaveDocument(const QString& path);
    // Asks whether to save a modified message. False: cancel the action that asked.
    bool SaveModified();
    // The modified flag, or the views' header differs from the header as stored.
    bool IsModified() const;
    void SetModifiedFlag(bool modified) { m_modified = modified; }
    // The frame caption and the title bar: `title` unless it is empty or the subject prompt,
    // else the path's file name, else the default title.
    void SetTitle(const QString& title);
    const QString& GetTitle() const { return m_title; }
    // The path the document was opened from or saved to; empty for a new message.
    const QString& GetPathName() const { return m_pathName; }
    // The file the message was opened from; empty for a new message.
    const QString& GetSourcePath() const { return m_sourcePath; }
    // The header's Subject.
    QString GetSubject() const;

    // Whether the message was opened from a .mms that has a From address.
    bool IsReceived() const { return m_received; }
    // The current header; replaced on opening a .mms and after every build.
    const CMMSHeader& GetHeader() const { return *m_header; }
    // The header as last opened or saved as .mms; null for a new message.
    const CMMSHeader* GetStoredHeader() const { return m_storedHeader.get(); }
    // The file name of the presentation the message came from or was last written to.
    const QString& GetSmilName() const { return m_smilName; }
    // Whether the presentation holds no media element (rebuilds the media list).
    bool HasNoMedia();

    // --- phone items

    // The phone link sets the item before OpenMessage(copy, true).
    void SetPhoneItem(const PhoneItem& item) { m_phoneItem = item; }
    const PhoneItem& GetPhoneItem() const { return m_phoneItem; }
    bool IsFromPhone() const { return m_fromPhone; }
    // The phone named on the command line; emptied by a new message.
    void SetTargetDevice(const QString& id) { m_targetPhone = id; }
    const QString& GetTargetDevice() const { return m_targetPhone; }
    bool IsPhoneFolderWithoutDevice(const QString& path) const;

    // --- files and building

    bool SaveSmil(const QString& path);
    bool LoadSmil(const QString& path);
    // Writes the message to `mmsPath`: the SMIL file (when `smilPath` is not empty) as first
    // part, then one part per distinct src of the media, read from `mediaFolder`. An unreadable
    // media file fails the build. The old file stays as it was on any failure.
    bool BuildMMS(const QString& mmsPath, const QString& smilPath, const QString& mediaFolder);
    // Fills `header` for sending: m-send-req, version 1.2, Start "<smilName>", a transaction id,
    // and the recipients and subject of the active main view.
    void BuildHeader(CMMSHeader& header, const QByteArray& smilName) const;
    // Builds the message into a new temporary .mms file for preview or sending; its path.
    std::optional<QString> MakeTempMessage();
    // Whether the views' recipients or subject differ from the header as stored.
    bool IsHeaderChanged() const;

    // --- media of the model

    // Reads text, thumbnails and sizes of the media under `element` (every page for null) from
    // the temporary folder.
    void LoadMediaContent(CElement* element);
    // The media list: every media element under `subtree` (every page for null), in tree order.
    void CollectMediaElements(const CElement* subtree);
    void RemoveMediaBySource(const QString& src);
    // Appends to `path` the name of the first part of the source .mms whose content id is
    // `contentId`; false when there is none.
    bool FindPartNameByContentId(QString& path, const QString& contentId) const;
    // The video placeholder picture on `colour` (kColorNotSet: the root-layout's background, or
    // white); null without the skin bitmap.
    QImage MakeVideoThumbnail(ColorRef colour);
    CModuleHelper& GetEngineClient(int number) { return m_engineClients.at(number - 1); }

    static bool IsMediaKind(ElementKind kind);
    // `text` with each tab replaced by `n` spaces (none for n <= 0).
    static QString ExpandTabs(const QString& text, int n);
    // Bytes of the file, -1 when it cannot be opened.
    static qint64 GetFileSizeByPath(const QString& path);
    // Appends the cached lists ("*.ext;" patterns) to each string given; null ones are skipped.
    static void GetSupportedExtensions(QString* video, QString* audio, QString* passThroughAudio,
                                       QString* image);
    // The fixed per-page and page-count limits of the composer in the process's profile.
    static void InitCapabilityDefaults();

    // --- views

    // Updates the views, posts UM_DOC_CHANGED and refreshes the size in the status pane.
    void NotifyViews(const QObject* sender, UpdateHint hint, CElement* object);

    // --- page layouts, content class and size

    // Bytes the message will take: header text, presentation and each distinct media file once.
    std::uint64_t EstimateMessageSize();
    void UpdateSizeStatus();
    // The content class's maximum size minus the estimate; 0 when that is not below it.
    std::uint64_t GetRemainingBytes();
    // The smallest content class the message fits; kNoContentClass when none.
    std::int32_t RecomputeContentClass();
    // The message-class dialog; true when a class was chosen.
    bool ChooseMessageClass();
    // Sets the page layout: the profile's default template or the user's choice. True when set.
    bool ChooseLayout(bool notify);
    // The layout command: always asks.
    void OnChooseLayout();
    // A new layout with the regions "Text" and "Image" for `templateIndex`; null on failure.
    CSmilLayout* CreateDefaultLayout(int templateIndex);
    // Sets the regions and root-layout of `layout` by the template (3 for any number outside 0
    // to 3) and makes it current; false (no change) when the layout lacks its root-layout or a
    // region.
    bool ApplyLayoutTemplate(int templateIndex, CSmilLayout& layout);
    // Text over the whole screen, for the text class; false (no change) when the layout lacks
    // its root-layout or a region.
    bool ApplyTextOnlyLayout(CSmilLayout& layout);

    // --- editing, selection, clipboard, reply and forward

    void GetSelection(CElement** page, CElement** item) const;
    // Stores both and enables the delete command when either is set.
    void SetSelection(CElement* page, CElement* item);
    bool HasSelection() const { return m_selectedPage || m_selectedItem; }
    // A page is selected and it is a par or seq.
    bool CanCopySelection() const;
    // Moves the page selection one page back (`previous`) or on; nothing at either end.
    void SelectAdjacentPage(bool previous);
    void SetStripFocus(bool focus) { m_stripFocus = focus; }
    bool HasStripFocus() const { return m_stripFocus; }
    int GetPageCount() const;

    // Inserts `element` (its kind and src set) behind `anchor` in `parent`, or on a new page
    // behind the page `anchor` without parent. With `convert` `source` is the new file's path
    // and it is fitted to the message first; otherwise `source` is the folder that holds the
    // element's files. The inserted element (the new page without parent), or null: then the
    // element is gone and the user has been told why.
    CElement* AddMediaItem(std::unique_ptr<CElement> element, CElement* parent, const CElement* anchor,
                           const QString& source, bool convert);
    // Begin and end of a new element on `parent` (a new page for null), in ms.
    static void SetDefaultTiming(CElement* parent, CElement& element);
    // Copies the files that `element` and its subtree name from `folder` into the temporary
    // folder, never over another file and never from outside `folder`, and points their src at
    // the copies. False when a file could not be copied (the user has been told).
    bool CopyMediaToFolder(const QString& folder, CElement& element);
    // A text element behind `anchor` on `page`, or on a new page behind the page `anchor`; the
    // element, or null.
    CElement* AddTextItem(CElement* page, const CElement* anchor, const QString& text);
    // The page editor on `page`, or on a new page for null; true when confirmed.
    bool EditPage(CElement* page);
    void EditSelectedPage();
    // The selected item, else the selected page.
    void DeleteSelection();
    // Clears the selection that `element` holds or contains, then deletes it.
    int DeleteElement(CElement* element) override;
    // Deletes the children of a page that its content class does not allow.
    int RemoveDisallowedChildren(CElement* page);

    // Copies the selected item, else the selected page; `cut` deletes it too.
    void CopyToClipboard(bool cut);
    // The clipboard block of `element` with this composer's folder and sender id; empty on failure.
    QByteArray CopySelectionToGlobal(const CElement& element) const;
    static std::optional<ElementClipboardBlock::Contents> ReadClipboardBlock(QByteArrayView block);
    // The kind of the block's top element; for an audio element with a src, `passThroughIndex`
    // gets the position of its extension in the pass-through list, -1 when absent.
    static std::optional<ElementKind> GetClipboardElementKind(QByteArrayView block, int* passThroughIndex);
    // Whether pasting `format` (the private one or text) would fit the class limits now.
    bool CanPasteFormat(const QString& format);
    void OnEditPaste();

    // Turns an opened message into a reply (to all) or a forward: the views see the sender
    // first, then the From goes.
    void MakeReply(bool all);
    void MakeForward();
    bool HasSender() const;
    // Appends the header's To and Cc addresses, each joined by ";", and sets `from`.
    void GetAddressFields(QString& to, QString& cc, QString& from) const;
    // An active main view with a recipient, a message that was not received, and media.
    bool CanSend();
    void FocusAddressView(bool press);
    QString GetViewSubject() const;

    // Copies chosen media files and a fresh presentation into a folder the user picks.
    void ExportAttachments();
    // Copies `source` to `target`, asking the user what to do when that fails. False: stop.
    bool CopyFileWithPrompts(const QString& source, const QString& target);
    void Preview();

private:
    // A body part of the opened .mms and the file it went to in the temporary folder.
    struct ImportedPart {
        QString name;
        QString contentId;
        std::int32_t contentTypeCode = 0;
        QByteArray mimeType;
        QString storedName;
    };

    // Files an open put into the temporary folder, by name, with the bytes it wrote: what
    // the open learns of them next needs no second read.
    using WrittenFiles = QHash<QString, QByteArray>;

    bool CreateEngines();
    void FillExtensionLists();
    bool ImportMMS(const QString& path, QString& smilPath, WrittenFiles& written);
    const ImportedPart* FindImportedPart(const QString& src) const;
    bool ResolveImportedSources();
    bool BuildPagesFromParts(const QSet<QString>& alreadyShown);
    bool CopySmilMedia(const QString& smilFolder, WrittenFiles& written);
    void RepairPresentation();
    // The presentation as the message's SMIL part named `name`; none without a layout.
    bool PresentationPart(const QString& name, std::unique_ptr<CMultipartFile>& part);
    bool BuildMessage(const QString& mmsPath, std::unique_ptr<CMultipartFile> presentation,
                      const QString& mediaFolder);
    std::unique_ptr<CMultipartFile> LoadPart(const QString& path) const;
    void LoadMediaContent(CElement* element, const WrittenFiles& written);
    void LoadTextContent(CElement& element, const QString& path, const WrittenFiles& written);
    std::vector<CElement*> MediaElementsBackwards();
    void SetPathName(const QString& path);
    void ApplyContentClass(std::int32_t contentClass);
    bool SetLayoutTemplate(int templateIndex);
    void ReapplyCurrentLayout();
    QString TemporaryFolder() const;
    QString UniqueTempPath(const QString& prefix, const QString& extension) const;
    static std::uint32_t clampedSize(qint64 bytes);

    DocumentServices m_services;
    std::array<CModuleHelper, 4> m_engineClients;
    EngineMediaInfoProvider m_audioVideoInfo{m_engineClients[0]};
    EngineMediaInfoProvider m_midiInfo{m_engineClients[3]};
    std::shared_ptr<engines::IConverterEngine> m_converterEngine;
    bool m_enginesReady = false;

    bool m_received = false;
    bool m_modified = false;
    bool m_fromPhone = false;
    // Scratch list of media elements, rebuilt from the tree by every operation that uses it.
    std::vector<CElement*> m_mediaList;
    CElement* m_selectedPage = nullptr;
    CElement* m_selectedItem = nullptr;

    std::unique_ptr<CMMSHeader> m_header;
    std::unique_ptr<CMMSHeader> m_storedHeader;
    std::optional<QImage> m_videoThumbnailBitmap;

    QString m_smilName;
    QString m_targetPhone;
    QString m_sourcePath;
    QString m_pathName;
    QString m_title;
    PhoneItem m_phoneItem;
    // Where the parts of the opened .mms went.
    std::vector<ImportedPart> m_importedParts;

    // Editing (MessageEditing.cpp, MessageClipboard.cpp, MessageReply.cpp).
    struct ConverterDeleter {
        void operator()(CMediaConverter* converter) const;
    };
    CMediaConverter* MediaConverter();
    bool FitNewMedia(CElement& element, CElement* parent, const QString& source);
    CElement* InsertMedia(std::unique_ptr<CElement> element, CElement* parent, const CElement* anchor);
    void PasteElement(ElementClipboardBlock::Contents contents);
    void PasteText(const QString& text);
    bool CopyFileFromFolder(const QString& folder, CElement& element);

    std::unique_ptr<CMediaConverter, ConverterDeleter> m_converter;
    bool m_stripFocus = false;
};
