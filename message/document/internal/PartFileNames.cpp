// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/document/internal/PartFileNames.h"

#include "message/mms/ContentTypes.h"
#include "message/mms/MultipartFile.h"
#include "message/text/CodePages.h"
#include "message/text/TextConversions.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Derives a stored file's name and an element kind from what a part says about itself. Types are
// looked up by code in the main table; for names, a part of unknown code is also sought by MIME
// name in the extra table. The result is only a proposal, as nothing here checks whether the name
// is free.
const MimeTypeRow* rowForCode(std::int32_t code)
{
    for (const MimeTypeRow& row : MimeTypeTable())
        if (row.code == code)
            return &row;
    return nullptr;
}

const MimeTypeRow* rowForMime(const QByteArray& mime)
{
    for (const MimeTypeRow& row : ExtraMimeTypeTable())
        if (mime.compare(row.mimeName, Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

// The extension a file of the part's type is named with: the usual one where the table lists a
// rarer one first.
QString extensionFor(const CMultipartFile& part)
{
    switch (part.GetContentTypeCode()) {
    case kContentTypeTextPlain: return QStringLiteral("txt");
    case kContentTypeImageJpeg: return QStringLiteral("jpg");
    default: break;
    }
    const MimeTypeRow* row = rowForCode(part.GetContentTypeCode());
    // The MIME name counts only when the code is unknown; a part with another code that has no row
    // gets no extension.
    if (!row && part.GetContentTypeCode() == kContentTypeUnknown)
        row = rowForMime(part.GetMimeType());
    if (!row || !row->extensions)
        return {};
    // Takes the first entry of a list separated by spaces or commas.
    return QString::fromLatin1(row->extensions).section(QRegularExpression(QStringLiteral("[ ,]+")), 0, 0);
}

} // namespace

PartFileName partFileName(const CMultipartFile& part, bool isPresentation)
{
    QString name = MultiByteToWideString(part.GetName(), kCodePageSystem);
    // Tested before the content id, so an unnamed presentation gets this name even when it has an
    // id.
    if (name.isEmpty() && isPresentation)
        return {QStringLiteral("Msg"), QStringLiteral("SMIL")};
    if (name.isEmpty())
        name = MultiByteToWideString(SafePartName(part.GetContentId()), kCodePageSystem);
    if (name.isEmpty())
        return {QStringLiteral("Part"), extensionFor(part)};
    // The saved message takes each part's type from its file name again.
    QByteArray knownMime;
    // The whole name becomes the base: a JPEG part named "photo.xyz", if xyz tells no type, is
    // stored as "photo.xyz.jpg" and not as "photo.jpg".
    if (!GetMimeTypeFromExtension(name, knownMime) && !extensionFor(part).isEmpty())
        return {name, extensionFor(part)};
    // Splits at the last dot: "a.b.txt" gives "a.b" and "txt".
    const QFileInfo info(name);
    return {info.completeBaseName(), info.suffix()};
}

ElementKind elementKindForPart(std::int32_t contentTypeCode, const QByteArray& mimeType)
{
    const MimeTypeRow* row = rowForCode(contentTypeCode);
    // Lower case makes the prefix tests below work for a type sent as "Image/PNG" whose code has
    // no row.
    const QByteArray mime = row ? QByteArray(row->mimeName) : mimeType.toLower();
    if (mime.startsWith("text/"))
        return ElementKind::Text;
    if (mime.startsWith("image/"))
        return ElementKind::Img;
    if (mime.startsWith("audio/"))
        return ElementKind::Audio;
    if (mime.startsWith("video/"))
        return ElementKind::Video;
    return ElementKind::Ref;
}
