// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/document/PresentationReader.h"

#include "message/document/internal/FolderFiles.h"
#include "message/media/MediaFileHelpers.h"
#include "message/mms/ContentTypes.h"
#include "message/mms/MMSCodec2.h"
#include "message/mms/MultipartContainer.h"
#include "message/mms/MultipartFile.h"
#include "message/smil/Region.h"
#include "message/smil/RootLayout.h"
#include "message/smil/SmilDocument.h"
#include "message/smil/SmilXmlFile.h"
#include "message/text/CodePages.h"
#include "message/text/TextConversions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

using engines::Presentation;
using engines::PresentationItem;
using engines::PresentationPage;

namespace {

// Where each src of the presentation can be read.
using MediaFiles = QHash<QString, QString>;

std::optional<std::uint32_t> timeOf(const CElement& element, TimeAttribute id)
{
    TimeValue value;
    if (!element.GetTime(id, value) || value.unit != TimeUnit::Milliseconds)
        return std::nullopt;
    return value.value;
}

// The parts of a .mms go to numbered files, so that no name the message carries can choose
// where they land; every name a presentation may use for a part points at its file.
std::optional<QString> unpackMessage(const QString& path, const QString& scratchFolder, MediaFiles& files)
{
    CMMSCodec2 codec;
    if (codec.ReadFile(path) != CodecResult::Success)
        return std::nullopt;
    QString smilPath;
    int index = 0;
    int number = 0;
    while (CMultipartFile* part = codec.GetContainer().GetNext(index)) {
        const bool isPresentation = part->GetContentTypeCode() == kContentTypeSmil && smilPath.isEmpty();
        const QString stored = QDir(scratchFolder).filePath(
            isPresentation ? QStringLiteral("presentation.smil") : QStringLiteral("part%1").arg(number++));
        QFile file(stored);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(part->GetData()) != part->GetData().size())
            return std::nullopt;
        if (isPresentation) {
            smilPath = stored;
            continue;
        }
        const QString name = MultiByteToWideString(part->GetName(), kCodePageSystem);
        const QString contentId = MultiByteToWideString(part->GetContentId(), kCodePageSystem);
        if (!name.isEmpty())
            files.insert(name, stored);
        if (!contentId.isEmpty()) {
            QString bare = contentId;
            if (bare.startsWith(u'<') && bare.endsWith(u'>'))
                bare = bare.mid(1, bare.size() - 2);
            files.insert(QStringLiteral("cid:") + bare, stored);
            files.insert(bare, stored);
        }
    }
    if (smilPath.isEmpty())
        return std::nullopt;
    return smilPath;
}

// A SMIL file's media are the files beside it, named by a bare file name; a link there that
// leads elsewhere is not followed.
QString mediaBeside(const QString& smilPath, const QString& src)
{
    if (!isBareFileName(src))
        return {};
    const QString folder = QFileInfo(smilPath).absolutePath();
    const QString path = QDir(folder).filePath(src);
    return QFileInfo(path).isFile() && liesInside(path, folder) ? path : QString();
}

std::optional<PresentationItem::Kind> itemKind(ElementKind kind)
{
    switch (kind) {
    case ElementKind::Img:
        return PresentationItem::Kind::Picture;
    case ElementKind::Text:
        return PresentationItem::Kind::Text;
    case ElementKind::Audio:
        return PresentationItem::Kind::Sound;
    case ElementKind::Video:
        return PresentationItem::Kind::Video;
    default:
        return std::nullopt;
    }
}

QRect regionRect(const CElement& element, QSize screen)
{
    const CRegion* region = element.GetRegion();
    if (!region)
        return QRect(QPoint(0, 0), screen);
    const Rect r = region->GetRect(Rect{0, 0, screen.width(), screen.height()});
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// The media of `element` and its subtree, in presentation order.
void collectItems(const CElement& element, QSize screen, const std::function<QString(const QString&)>& fileOf,
                  PresentationPage& page)
{
    const std::optional<PresentationItem::Kind> kind = itemKind(element.GetKind());
    if (!kind) {
        for (int i = 0; i < element.GetChildCount(); ++i)
            collectItems(*element.GetChildAt(i), screen, fileOf, page);
        return;
    }
    const QString file = fileOf(element.GetAttribute(ElementAttribute::Src));
    if (file.isEmpty())
        return;
    PresentationItem item;
    item.kind = *kind;
    if (item.kind == PresentationItem::Kind::Text) {
        qint64 length = 0;
        if (!ReadTextFile(file, item.text, length))
            return;
    } else {
        item.file = file;
    }
    if (item.kind != PresentationItem::Kind::Sound)
        item.region = regionRect(element, screen);
    item.beginMs = timeOf(element, TimeAttribute::Begin).value_or(0);
    item.endMs = timeOf(element, TimeAttribute::End);
    page.items.push_back(std::move(item));
}

} // namespace

std::optional<Presentation> readPresentation(const QString& path, const QString& scratchFolder)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    MediaFiles parts;
    QString smilPath = path;
    const bool isMessage = extension == u"mms";
    if (isMessage) {
        const std::optional<QString> unpacked = unpackMessage(path, scratchFolder, parts);
        if (!unpacked)
            return std::nullopt;
        smilPath = *unpacked;
    } else if (extension != u"smil" && extension != u"smi") {
        return std::nullopt;
    }

    CSmilDocument document;
    document.Reset();
    CSmilLayout* layout = document.AddLayout();
    if (CSmilXmlFile(document).Load(layout, smilPath) != SmilFileResult::Ok)
        return std::nullopt;
    document.SetCurrentLayout(layout);

    Presentation presentation;
    if (const CRootLayout* root = layout->GetRootLayout())
        presentation.screen = QSize(root->GetWidth(), root->GetHeight());
    const auto fileOf = [&](const QString& src) {
        return isMessage ? parts.value(src) : mediaBeside(smilPath, src);
    };
    for (CElement* element = document.GetNextElement(nullptr); element; element = document.GetNextElement(element)) {
        PresentationPage page;
        page.durationMs = element->GetDuration();
        collectItems(*element, presentation.screen, fileOf, page);
        presentation.pages.push_back(std::move(page));
    }
    if (presentation.pages.empty())
        return std::nullopt;
    return presentation;
}
