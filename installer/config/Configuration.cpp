// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/Configuration.h"

#include "installer/config/TextReader.h"
#include "installer/payload/PayloadReader.h"

#include <QUuid>

namespace {

// The folder and the file name go to ReadFile as two arguments, and the folder keeps its closing
// backslash. The disk folders below use "/" instead.
const QString kConfigurationFolder = QStringLiteral("Installations\\");
const QString kConfigurationFile = QStringLiteral("Configuration.icf");

// Folders that loose-file mode fills below the product work folder.
const char* const kLooseFileFolders[] = {
    "Installations/", "Resources/", "Resources/Graphic/", "Resources/Language/", "Resources/Eula/"};

// Backs the indexed list getters. The bounds test runs on the signed index, so -1 is refused
// before the cast could turn it into a huge position.
template <typename T>
bool copyAt(const std::vector<T>& list, int i, T& out)
{
    if (i < 0 || i >= static_cast<int>(list.size()))
        return false;
    out = list[static_cast<std::size_t>(i)];
    return true;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in hex digits.
bool isWellFormedGuid(const QString& text)
{
    // The length and brace tests demand the braced form, since QUuid also reads text without
    // braces. A GUID of zeros only is refused as well, because isNull cannot tell it from a failed
    // parse.
    return text.size() == 38 && text.startsWith(QLatin1Char('{')) && !QUuid::fromString(text).isNull();
}

} // namespace

CConfiguration::CConfiguration(CPayloadReader* reader) : m_reader(reader) {}

CConfiguration::~CConfiguration() = default;

bool CConfiguration::Load(QString& workFolder)
{
    if (!m_reader)
        return false;
    ByteVector text;
    if (m_reader->ReadFile(kConfigurationFile, kConfigurationFolder, text) != PayloadResult::Ok)
        return false;
    CTextReader reader(text);
    Parse(reader);

    // The index comes from MAINPACKAGE and is checked only here: MSI4 in a file with three
    // packages gives index 3, GetPackage returns null and Load fails. A file without an [MSI]
    // section ends the same way.
    const CPackageInfo* mainPackage = GetPackage(GetMainPackageIndex());
    // The GUID names a folder: "{/../../x" must not lead the work folder elsewhere.
    if (!mainPackage || !isWellFormedGuid(mainPackage->productGuid))
        return false;
    // "C:/work" and "C:/work/" both lead to "C:/work/{GUID}/". An empty work folder gets no
    // leading "/", which would make the path absolute.
    QString productFolder = workFolder;
    if (!productFolder.isEmpty() && !productFolder.endsWith(QLatin1Char('/')))
        productFolder += QLatin1Char('/');
    productFolder += mainPackage->productGuid + QLatin1Char('/');
    workFolder = productFolder;
    CreateFolderTree(productFolder);
    // Has to come before the last read, which copies the file to the folder set here.
    m_reader->SetTargetFolder(productFolder);
    if (!m_reader->IsArchiveMode()) {
        for (const char* folder : kLooseFileFolders)
            CreateFolderTree(productFolder + QLatin1String(folder));
    }
    // Read once more: in loose-file mode this copies the file into the product work folder.
    ByteVector again;
    return m_reader->ReadFile(kConfigurationFile, kConfigurationFolder, again) == PayloadResult::Ok;
}

OptionValue CConfiguration::GetTargetFolder() const
{
    // A folder from the file's TARGETFOLDER is returned with `given` false, so that flag alone
    // does not tell whether a folder is set.
    return {m_targetFromCommandLine, m_targetFolder};
}

bool CConfiguration::NextLanguage(int& index, std::uint32_t& lcid) const
{
    if (index < 0 || index >= GetLanguageCount())
        return false;
    // Start with index 0 and repeat until false; the entry is read at the old index, then the
    // index moves on.
    lcid = m_languages[static_cast<std::size_t>(index++)];
    return true;
}

bool CConfiguration::GetCommonPreAction(int i, CustomAction& out) const
{
    return copyAt(m_commonPre, i, out);
}

bool CConfiguration::GetCommonPostAction(int i, CustomAction& out) const
{
    return copyAt(m_commonPost, i, out);
}

bool CConfiguration::GetAutostart(int i, AutostartEntry& out) const
{
    return copyAt(m_autostarts, i, out);
}

bool CConfiguration::GetBlockingProduct(int i, ProductRule& out) const
{
    return copyAt(m_blocking, i, out);
}

bool CConfiguration::GetRequiredProduct(int i, ProductRule& out) const
{
    return copyAt(m_required, i, out);
}

bool CConfiguration::GetTeaser(int i, TeaserEntry& out) const
{
    return copyAt(m_teasers, i, out);
}

CPackageInfo* CConfiguration::GetPackage(int i) const
{
    if (i < 0 || i >= GetPackageCount())
        return nullptr;
    return m_packages[static_cast<std::size_t>(i)].get();
}

int CConfiguration::findPackageIndex(const QString& text) const
{
    for (int i = 0; i < GetPackageCount(); ++i) {
        const CPackageInfo& package = *m_packages[static_cast<std::size_t>(i)];
        // The parser stores ProductGUID with its opening brace, so a GUID given without braces
        // finds nothing.
        if (package.name == text || package.productGuid == text)
            return i;
    }
    return -1;
}

CPackageInfo* CConfiguration::FindPackage(const QString& text) const
{
    return GetPackage(findPackageIndex(text));
}

bool CConfiguration::RemovePackageAt(int i)
{
    if (i < 0 || i >= GetPackageCount())
        return false;
    m_packages.erase(m_packages.begin() + i);
    // With main package 2, removing package 0 shifts the main package to position 1, and the index
    // follows.
    if (i < m_mainPackage)
        --m_mainPackage;
    return true;
}

bool CConfiguration::ExcludePackage(const QString& text)
{
    const int index = findPackageIndex(text);
    if (index < 0)
        return false;
    // The main package stays, yet the result is true: the return value reports a match, not a
    // removal.
    if (index != m_mainPackage)
        RemovePackageAt(index);
    return true;
}

bool CConfiguration::GetWebUpdateSettings(WebUpdateSettings& out) const
{
    // Filled even when the result is false, so the caller still sees a partial setting.
    out = m_webUpdate;
    return !m_webUpdate.server.isEmpty() && !m_webUpdate.fileName.isEmpty();
}

bool CConfiguration::CreateFolderTree(const QString& path) const
{
    return m_reader && CPayloadReader::CreateDirectoryTree(path);
}
