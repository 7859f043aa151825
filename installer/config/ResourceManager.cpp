// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/ResourceManager.h"

#include "installer/config/IdTextList.h"
#include "installer/config/SkinImage.h"
#include "installer/payload/LooseCopy.h"
#include "installer/payload/PayloadReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

namespace {

// Provides the installer's texts, skin pictures and font from the payload. LoadSkin only records
// file names by id, and GetImage decodes a picture when it is first asked for. LoadLanguage
// replaces the whole text table that GetString searches, and LoadFont registers a font with Qt
// until removeFont undoes it. CopyResourcesAsync runs copyResources on a worker thread, which gets
// its own copies of the paths and touches no member of the manager.
const QString kSkinFile = QStringLiteral("Skin.icf");

// Copies what a product keeps for its maintenance run: every resource file, replacing what an
// earlier copy left, and the configuration. Each file is replaced whole and never written
// through a link planted in the work folder.
bool copyResources(const QString& programFolder, const QString& targetFolder)
{
    const QString resources = programFolder + QStringLiteral("Resources");
    if (!QFileInfo(resources).isDir())
        return false;
    QDirIterator it(resources, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Cutting off the program folder, which must end in a slash, keeps the tree below the
        // target: "/opt/x/Resources/Graphic/a.png" with "/opt/x/" gives "Resources/Graphic/a.png".
        // The first failure ends the copy, and files copied before it stay.
        if (!payload::copyBelow(source, targetFolder, source.mid(programFolder.size())))
            return false;
    }
    const QString configuration = QStringLiteral("Installations/Configuration.icf");
    return payload::copyBelow(programFolder + configuration, targetFolder, configuration);
}

} // namespace

QString LanguageFileName(const QString& languageCode)
{
    return QStringLiteral("Installer_") + languageCode + QStringLiteral(".txt");
}

CResourceManager::CResourceManager(CPayloadReader* reader)
    : m_reader(reader)
{
}

CResourceManager::~CResourceManager()
{
    if (m_copyThread.joinable())
        m_copyThread.join();
    removeFont();
}

ResourceResult CResourceManager::LoadSkin()
{
    ByteVector file;
    if (!m_reader
        || m_reader->ReadFile(kSkinFile, QString::fromUtf16(kGraphicFolder), file)
            != PayloadResult::Ok)
        return ResourceResult::FileNotReadable;
    // Ids already listed keep their entry, so a second call adds new ids but neither changes a
    // file name nor destroys a decoded picture whose pointer was handed out.
    for (auto& [id, fileName] : parseIdTextList(file))
        m_images.try_emplace(id, ImageEntry{fileName, nullptr});
    return ResourceResult::Ok;
}

ResourceResult CResourceManager::LoadLanguage(const QString& fileName)
{
    if (!m_languageFile.isEmpty() && fileName == m_languageFile)
        return ResourceResult::Ok;
    ByteVector file;
    if (!m_reader
        || m_reader->ReadFile(fileName, QString::fromUtf16(kLanguageFolder), file)
            != PayloadResult::Ok)
        return ResourceResult::FileNotReadable;
    std::map<std::uint32_t, QString> strings = parseIdTextList(file);
    if (strings.empty())
        return ResourceResult::NoEntries;
    // Reached only with at least one entry. Texts and file name change together, so the name tells
    // which file the texts came from.
    m_strings = std::move(strings);
    m_languageFile = fileName;
    return ResourceResult::Ok;
}

void CResourceManager::ClearStrings()
{
    m_strings.clear();
    // Forgetting the name makes GetString answer NoLanguage and lets LoadLanguage read the same
    // file again instead of returning early.
    m_languageFile.clear();
}

ResourceResult CResourceManager::GetString(std::uint32_t id, QString& text) const
{
    if (m_languageFile.isEmpty())
        return ResourceResult::NoLanguage;
    const auto found = m_strings.find(id);
    if (found == m_strings.end())
        return ResourceResult::StringNotFound;
    text = found->second;
    return ResourceResult::Ok;
}

ResourceResult CResourceManager::GetImage(std::uint32_t id, CSkinImage*& image)
{
    const auto found = m_images.find(id);
    if (found == m_images.end())
        return ResourceResult::Ok;
    ImageEntry& entry = found->second;
    if (!entry.image)
        entry.image = loadPicture(entry.fileName);
    if (!entry.image)
        return ResourceResult::ImageNotReadable;
    image = entry.image.get();
    return ResourceResult::Ok;
}

std::unique_ptr<CSkinImage> CResourceManager::loadPicture(const QString& fileName) const
{
    auto picture = std::make_unique<CSkinImage>();
    // In archive mode the item is asked for by the name from the skin list alone, without the
    // graphic folder. A null reader takes the file branch.
    if (m_reader && m_reader->IsArchiveMode()) {
        ByteVector bytes;
        if (m_reader->ReadItem(fileName, bytes) != PayloadResult::Ok
            || !picture->LoadPngMemory(bytes.data(), bytes.size()))
            return nullptr;
    } else if (!picture->LoadPngFile(GetGraphicFolder() + fileName)) {
        return nullptr;
    }
    return picture;
}

ResourceResult CResourceManager::LoadFont(const QString& fontFileName, const QString& faceName)
{
    // The previous font goes first, so each failure below leaves GetFont() with a default QFont,
    // not with the earlier font.
    removeFont();
    // Fonts can only be installed into a GUI application.
    if (!m_reader || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return ResourceResult::ImageNotReadable;
    ByteVector bytes;
    if (m_reader->ReadFile(fontFileName, QString::fromUtf16(kGraphicFolder), bytes)
        != PayloadResult::Ok)
        return ResourceResult::ImageNotReadable;
    m_fontId = QFontDatabase::addApplicationFontFromData(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    if (m_fontId < 0)
        return ResourceResult::ImageNotReadable;
    const QStringList families = QFontDatabase::applicationFontFamilies(m_fontId);
    // A substitution is needed only when the file's families lack the requested name: if the file
    // holds "Foo Sans" and "Foo" is asked for, "Foo" is mapped to "Foo Sans". m_fontFace is set in
    // this case alone, which tells removeFont that there is a mapping to undo.
    if (!families.isEmpty() && !families.contains(faceName)) {
        QFont::insertSubstitution(faceName, families.front());
        m_fontFace = faceName;
    }
    m_font = QFont(faceName);
    return ResourceResult::Ok;
}

void CResourceManager::removeFont()
{
    if (!m_fontFace.isEmpty())
        QFont::removeSubstitutions(m_fontFace);
    m_fontFace.clear();
    // Qt's font ids start at 0, so -1 marks that no font is registered.
    if (m_fontId >= 0)
        QFontDatabase::removeApplicationFont(m_fontId);
    m_fontId = -1;
    m_font = QFont();
}

ResourceResult CResourceManager::CopyResourcesAsync(QObject* receiver, const QString& targetFolder)
{
    if (m_reader && m_reader->IsArchiveMode())
        return ResourceResult::NothingToCopy;
    if (targetFolder.isEmpty())
        return ResourceResult::NoTargetFolder;
    // Assigning to a std::thread that is still joinable ends the process, so an earlier copy is
    // waited for, which blocks the caller meanwhile.
    if (m_copyThread.joinable())
        m_copyThread.join();
    QString target = targetFolder;
    if (!target.endsWith(u'/'))
        target += u'/';
    m_copyThread = std::thread([receiver, source = GetExeFolder(), target] {
        const bool copied = copyResources(source, target);
        if (receiver)
            QCoreApplication::postEvent(
                receiver, new QEvent(copied ? UM_RESOURCES_COPIED : UM_RESOURCES_COPY_FAILED));
    });
    return ResourceResult::Ok;
}

QString CResourceManager::GetExeFolder() const
{
    // The reader's folder is returned unchanged and must already end in a slash, because
    // GetGraphicFolder and the resource copy append relative paths directly.
    if (m_reader && !m_reader->GetProgramFolder().isEmpty())
        return m_reader->GetProgramFolder();
    return QCoreApplication::applicationDirPath() + u'/';
}

QString CResourceManager::GetGraphicFolder() const
{
    return GetExeFolder() + QString::fromUtf16(kGraphicFolder);
}
