// SPDX-License-Identifier: GPL-3.0-or-later
// The media files of opened and saved presentations: which file each src names, copies into the
// temporary folder and beside a saved presentation.
#include "message/document/MMSController.h"

#include "message/document/ErrorReporting.h"
#include "message/document/internal/FolderFiles.h"
#include "message/document/internal/PartFileNames.h"
#include "message/media/MediaFileHelpers.h"
#include "message/smil/SmilXmlFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <limits>

namespace {

bool sameFolder(const QString& a, const QString& b)
{
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

std::optional<QByteArray> readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

} // namespace

std::uint32_t CMMSController::clampedSize(qint64 bytes)
{
    return static_cast<std::uint32_t>(std::clamp<qint64>(bytes, 0, std::numeric_limits<std::uint32_t>::max()));
}

std::vector<CElement*> CMMSController::MediaElementsBackwards()
{
    m_mediaList.clear();
    CollectMediaElements(nullptr);
    std::vector<CElement*> media(m_mediaList.rbegin(), m_mediaList.rend());
    m_mediaList.clear();
    return media;
}

const CMMSController::ImportedPart* CMMSController::FindImportedPart(const QString& src) const
{
    if (src.isEmpty())
        return nullptr;
    const auto byName = [this, &src](Qt::CaseSensitivity cs) -> const ImportedPart* {
        for (const ImportedPart& part : m_importedParts)
            if (!part.name.isEmpty() && part.name.compare(src, cs) == 0)
                return &part;
        return nullptr;
    };
    if (const ImportedPart* exact = byName(Qt::CaseSensitive))
        return exact;
    for (const ImportedPart& part : m_importedParts)
        if (part.contentId == src)
            return &part;
    return byName(Qt::CaseInsensitive);
}

bool CMMSController::ResolveImportedSources()
{
    QSet<QString> used;
    // Backwards, so that an element is gone before its container could be.
    for (CElement* element : MediaElementsBackwards()) {
        const QString src = element->GetAttribute(ElementAttribute::Src);
        if (src.isEmpty())
            continue;
        if (const ImportedPart* part = FindImportedPart(src)) {
            element->SetAttribute(ElementAttribute::Src, part->storedName);
            used.insert(part->storedName);
        } else {
            DeleteElement(element); // names a part the message does not carry
        }
    }
    return BuildPagesFromParts(used);
}

bool CMMSController::BuildPagesFromParts(const QSet<QString>& alreadyShown)
{
    for (const ImportedPart& part : m_importedParts) {
        if (alreadyShown.contains(part.storedName))
            continue;
        if (!GetCurrentLayout() && !CreateDefaultLayout(0))
            return false;
        const ElementKind kind = elementKindForPart(part.contentTypeCode, part.mimeType);
        auto media = CreateElement(kind);
        media->SetAttribute(ElementAttribute::Src, part.storedName);
        if (kind != ElementKind::Audio)
            media->SetAttribute(ElementAttribute::Region,
                                kind == ElementKind::Text ? QStringLiteral("Text") : QStringLiteral("Image"));
        auto page = CreateElement(ElementKind::Par);
        page->InsertChild(std::move(media), nullptr);
        CSmilBody* body = GetBody();
        InsertElement(std::move(page), nullptr, body->GetAt(body->GetCount() - 1));
    }
    if (const CSmilBody* body = GetBody(); body && body->GetCount() > 0 && GetCurrentLayout())
        SetCurrentLayout(GetCurrentLayout()); // binds the new pages to their regions
    return true;
}

bool CMMSController::CopySmilMedia(const QString& smilFolder, WrittenFiles& written)
{
    const QString temp = TemporaryFolder();
    QHash<QString, QString> copies;
    for (CElement* element : MediaElementsBackwards()) {
        const QString src = element->GetAttribute(ElementAttribute::Src);
        if (src.isEmpty())
            continue;
        if (const auto copied = copies.constFind(src); copied != copies.cend()) {
            element->SetAttribute(ElementAttribute::Src, *copied);
            continue;
        }
        // Only files beside the presentation belong to it.
        const std::optional<QByteArray> data =
            isBareFileName(src) ? readWhole(QDir(smilFolder).filePath(src)) : std::nullopt;
        if (!data) {
            DeleteElement(element);
            continue;
        }
        const NewFile stored = temp.isEmpty() ? NewFile{{}, ENOENT} : writeNewFileNamed(temp, src, *data);
        if (!stored.ok()) {
            if (m_services.ui)
                ShowMessageError(*m_services.ui, stored.error, src);
            return false;
        }
        copies.insert(src, stored.name);
        written.insert(stored.name, *data);
        element->SetAttribute(ElementAttribute::Src, stored.name);
    }
    return true;
}

bool CMMSController::SaveSmil(const QString& path)
{
    if (!GetCurrentLayout())
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    const QString temp = TemporaryFolder();
    QHash<QString, QString> besideNames;
    QStringList created;
    const auto fail = [&](int error, const QString& name) {
        for (const QString& file : created)
            QFile::remove(QDir(folder).filePath(file));
        if (m_services.ui)
            ShowMessageError(*m_services.ui, error, name);
        return false;
    };
    const std::vector<CElement*> media = MediaElementsBackwards();
    if (!temp.isEmpty() && !sameFolder(folder, temp)) {
        for (const CElement* element : media) {
            const QString src = element->GetAttribute(ElementAttribute::Src);
            if (!isBareFileName(src) || besideNames.contains(src))
                continue;
            const QString source = temp + src;
            if (IsSameFileInFolder(folder, source)) {
                besideNames.insert(src, src);
                continue;
            }
            const std::optional<QByteArray> data = readWhole(source);
            if (!data)
                return fail(EIO, src);
            const NewFile beside = writeNewFileNamed(folder, src, *data);
            if (!beside.ok())
                return fail(beside.error, src);
            besideNames.insert(src, beside.name);
            created.append(beside.name);
        }
    }
    // The saved presentation names the files beside it; the model keeps the temporary ones.
    std::vector<std::pair<CElement*, QString>> renamed;
    for (CElement* element : media) {
        const QString src = element->GetAttribute(ElementAttribute::Src);
        const auto beside = besideNames.constFind(src);
        if (beside != besideNames.cend() && *beside != src) {
            renamed.emplace_back(element, src);
            element->SetAttribute(ElementAttribute::Src, *beside);
        }
    }
    errno = 0;
    const SmilFileResult result = CSmilXmlFile(*this).Save(GetCurrentLayout(), path);
    const int error = errno != 0 ? errno : EIO;
    for (const auto& [element, src] : renamed)
        element->SetAttribute(ElementAttribute::Src, src);
    if (result != SmilFileResult::Ok)
        return fail(error, QFileInfo(path).fileName());
    m_smilName = QFileInfo(path).fileName();
    return true;
}
