// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/payload/PayloadEvent.h"

#include <QEvent>
#include <QFont>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <thread>

class CPayloadReader;
class CSkinImage;
class QObject;

// Result codes of the resource manager; callers compare them with these values.
enum class ResourceResult : int {
    Ok = 0,
    FileNotReadable = 2,  // "Skin.icf" or the language file is not in the payload
    ImageNotReadable = 3, // a skin PNG or the font file is missing or undecodable
    StringNotFound = 4,
    NoEntries = 5,        // the language file holds no entry
    NoLanguage = 6,       // no language file loaded
    NoTargetFolder = 8,
    NothingToCopy = 9,    // archive mode: every file is read from the payload
};

// Posted by the resource copy to the window given to CopyResourcesAsync (WM_USER + 400 / 401).
inline constexpr QEvent::Type UM_RESOURCES_COPIED = static_cast<QEvent::Type>(kWmUser + 400);
inline constexpr QEvent::Type UM_RESOURCES_COPY_FAILED = static_cast<QEvent::Type>(kWmUser + 401);

// Payload folders of the skin and of the language files.
inline constexpr char16_t kGraphicFolder[] = u"Resources/Graphic/";
inline constexpr char16_t kLanguageFolder[] = u"Resources/Language/";

// "Installer_<code>.txt", the language file of a language code ("eng-us", "heb", ...).
QString LanguageFileName(const QString& languageCode);

// The installer's texts by numeric id (one language file at a time) and its skin pictures by
// id (from "Skin.icf", each decoded on first use and kept for the life of the manager), and
// the custom font. Texts are 32-bit ids to texts as the language file writes them: format them
// with FormatText, never with printf.
//
// Threads: loading happens on the UI thread; texts may then be read from any thread as long as
// no language is loaded meanwhile. Pictures and the font are for the UI thread.
class CResourceManager {
public:
    // `reader` may be null (nothing can then be loaded); it must outlive the manager.
    explicit CResourceManager(CPayloadReader* reader);
    // Waits for a running resource copy.
    ~CResourceManager();

    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    // Reads "Skin.icf" from the graphic folder into the image list: Ok (also for an empty
    // list) or FileNotReadable.
    ResourceResult LoadSkin();

    // Reads a language file from the language folder: Ok, FileNotReadable or NoEntries. The
    // name loaded already returns Ok at once. A failed load keeps the texts loaded before.
    ResourceResult LoadLanguage(const QString& fileName);
    void ClearStrings();
    const QString& GetLanguageFile() const { return m_languageFile; }

    // Ok with the text; StringNotFound or NoLanguage leave `text` as it was.
    ResourceResult GetString(std::uint32_t id, QString& text) const;

    // Ok with the picture of a skin id, loaded on first use; the manager owns it and later
    // calls hand out the same object. An id the skin does not list gives Ok and leaves
    // `image` alone; ImageNotReadable when the PNG is missing or cannot be decoded.
    ResourceResult GetImage(std::uint32_t id, CSkinImage*& image);

    // Reads the font file from the graphic folder, installs it for this process and makes
    // GetFont() a font of `faceName`. Fonts made elsewhere by that face name resolve to it too,
    // whatever family the file itself names. ImageNotReadable when the file is missing or no
    // usable font (or there is no GUI application to install it in).
    ResourceResult LoadFont(const QString& fontFileName, const QString& faceName);
    const QFont& GetFont() const { return m_font; }

    // Loose-file mode: copies the program folder's "Resources/" and
    // "Installations/Configuration.icf" below `targetFolder` on a thread of its own, then posts
    // UM_RESOURCES_COPIED or UM_RESOURCES_COPY_FAILED to `receiver`, which must outlive the
    // manager. NothingToCopy in archive mode, NoTargetFolder for an empty target, else Ok.
    ResourceResult CopyResourcesAsync(QObject* receiver, const QString& targetFolder);

    // The installer's folder with a trailing "/", and that folder + kGraphicFolder.
    QString GetExeFolder() const;
    QString GetGraphicFolder() const;

private:
    struct ImageEntry {
        QString fileName;
        std::unique_ptr<CSkinImage> image;
    };

    std::unique_ptr<CSkinImage> loadPicture(const QString& fileName) const;
    void removeFont();

    CPayloadReader* m_reader;
    std::map<std::uint32_t, QString> m_strings;
    std::map<std::uint32_t, ImageEntry> m_images;
    QString m_languageFile;
    QFont m_font;
    QString m_fontFace;
    int m_fontId = -1;
    std::thread m_copyThread;
};
