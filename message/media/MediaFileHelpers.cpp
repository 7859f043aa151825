// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/media/MediaFileHelpers.h"

#include "message/text/TextConversions.h"
#include "platform/suite/BitmapUtil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <algorithm>

namespace {

constexpr int kThumbnailSide = 100;
// The largest picture side the bitmap utility decodes; larger ones are refused as it does.
constexpr int kMaxDecodedSide = 16384;
// Text elements are short; a larger file is not one the composer wrote or can show.
constexpr qint64 kMaxTextFileSize = 16 * 1024 * 1024;
// Far more than any folder holds; ends the search instead of looping forever on a full disk.
constexpr int kMaxNameAttempts = 1000000;
constexpr qint64 kCopyChunk = 256 * 1024;

bool phoneSafe(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || u >= 0x7F)
        return false;
    return !QStringView(u"\"*/:;<>?\\|").contains(c);
}

bool taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Copies the bytes of `from` into the open `to`.
bool copyBytes(QFile& from, QFileDevice& to)
{
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(kCopyChunk);
        if (chunk.isEmpty() && from.error() != QFileDevice::NoError)
            return false;
        if (to.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

bool copyFile(const QString& source, const QString& target, bool overwrite)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return false;
    if (overwrite) {
        QSaveFile to(target);
        // Unbuffered, so that a write cut short (full disk, file-size limit) fails here.
        return to.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && copyBytes(from, to) && to.commit();
    }
    // NewOnly fails when the target exists, in the same step that creates it.
    QFile to(target);
    if (!to.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    if (copyBytes(from, to) && to.flush())
        return true;
    to.remove();
    return false;
}

bool sameFile(const QString& a, const QString& b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

} // namespace

bool ReadTextFile(const QString& path, QString& text, qint64& length)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    length = file.size();
    if (length > kMaxTextFileSize)
        return false;
    const QByteArray bytes = file.readAll();
    return bytes.size() == length && DecodeTextFile(bytes, text);
}

bool DecodeTextFile(const QByteArray& bytes, QString& text)
{
    if (bytes.size() > kMaxTextFileSize)
        return false;
    const auto decoded = DecodeTextBuffer(bytes);
    if (!decoded || decoded->isEmpty()) {
        text.clear();
        return false;
    }
    text = *decoded;
    return true;
}

FileErrorCause WriteUtf8TextFile(const QString& path, const QString& text)
{
    QSaveFile file(path);
    // Unbuffered, so that a write cut short (full disk, file-size limit) fails here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fileErrorCause(file, true);
    const QByteArray bytes = ConvertToUtf8(text);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return fileErrorCause(file, true);
    return FileErrorCause::None;
}

namespace {

bool decodable(QSize size)
{
    return size.width() <= kMaxDecodedSide && size.height() <= kMaxDecodedSide;
}

void readFileSize(const QString& path, qint64& fileSize)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        fileSize = file.size();
}

// Decoding straight at thumbnail size spares most of a large JPEG's decoding. Pictures that are
// turned when shown go the long way, since a scaled size applies before the turn.
bool makeScaledThumbnail(const QString& path, QImage& thumbnail, QSize& pictureSize)
{
    QImageReader reader(path);
    const QSize full = reader.size();
    if (!full.isValid() || !decodable(full) || reader.transformation() != QImageIOHandler::TransformationNone)
        return false;
    // A picture that already fits keeps its own size, as the bitmap utility keeps it.
    if (full.width() > kThumbnailSide || full.height() > kThumbnailSide)
        reader.setScaledSize(full.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio));
    const QImage reduced = reader.read();
    if (reduced.isNull())
        return false;
    pictureSize = full;
    thumbnail = reduced;
    return true;
}

// `reader` reads the file at `path`, or its bytes.
bool readPictureHeader(const QString& path, QImageReader& reader, qint64& fileSize, QSize& pictureSize)
{
    const QSize stored = reader.size();
    if (!stored.isValid()) {
        // The format keeps no size in its header (or the file is no picture): decode it.
        QImage thumbnail;
        return MakeThumbnail(path, thumbnail, fileSize, pictureSize);
    }
    fileSize = reader.device()->size();
    if (!decodable(stored))
        return false;
    // The bitmap utility turns such a picture upright, and reports it so.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    pictureSize = turned ? stored.transposed() : stored;
    return true;
}

} // namespace

bool MakeThumbnail(const QString& path, QImage& thumbnail, qint64& fileSize, QSize& pictureSize)
{
    readFileSize(path, fileSize);
    if (makeScaledThumbnail(path, thumbnail, pictureSize))
        return true;
    CKBitmapUtil picture;
    const QImage* loaded = picture.KLoadBitmap(path);
    if (!loaded)
        return false;
    const QImage* reduced =
        picture.ResizeRelative(BitmapType::Loaded, 0, kThumbnailSide, kThumbnailSide, true);
    if (!reduced)
        return false;
    pictureSize = loaded->size();
    thumbnail = *reduced;
    return true;
}

bool ReadPictureInfo(const QString& path, qint64& fileSize, QSize& pictureSize)
{
    QImageReader reader(path);
    return readPictureHeader(path, reader, fileSize, pictureSize);
}

bool ReadPictureInfo(const QString& path, const QByteArray& bytes, qint64& fileSize, QSize& pictureSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    return readPictureHeader(path, reader, fileSize, pictureSize);
}

bool IsAsciiName(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    const QString base = QFileInfo(fileName).completeBaseName();
    return std::all_of(base.begin(), base.end(), phoneSafe);
}

QString MakeUniqueFileName(const QString& folder, const QString& base, const QString& extension)
{
    return ClaimUniqueFileName(folder, base, extension,
                               [](const QString& path) { return taken(path) ? NameClaim::Taken : NameClaim::Claimed; });
}

QString ClaimUniqueFileName(const QString& folder, const QString& base, const QString& extension,
                            const std::function<NameClaim(const QString& path)>& claim)
{
    const QString ext = extension.isEmpty() || extension.startsWith(u'.') ? extension
                                                                           : u'.' + extension;
    const QDir dir(folder);
    QString path = dir.filePath(base + ext);
    for (int n = 0; n <= kMaxNameAttempts; ++n) {
        switch (claim(path)) {
        case NameClaim::Claimed: return path;
        case NameClaim::Failed: return {};
        case NameClaim::Taken: break;
        }
        path = dir.filePath(base + QString::number(n) + ext);
    }
    return {};
}

QString MakeAsciiUniqueName(const QString& folder, const QString& fileName, const QString& extension)
{
    if (folder.isEmpty() || extension.isEmpty())
        return {};
    QString base;
    for (QChar c : QFileInfo(fileName).completeBaseName())
        if (phoneSafe(c))
            base += c;
    if (base.isEmpty())
        base = QStringLiteral("Att");
    return MakeUniqueFileName(folder, base, extension);
}

bool IsSameFileInFolder(const QString& folder, const QString& filePath)
{
    const QString other = QDir(folder).filePath(QFileInfo(filePath).fileName());
    if (sameFile(other, filePath))
        return true;
    QFile a(filePath);
    QFile b(other);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        const QByteArray chunk = a.read(kCopyChunk);
        if (chunk.isEmpty() || chunk != b.read(chunk.size()))
            return false;
    }
    return true;
}

bool CopyFileToFolder(const QString& folder, const QString& source, bool asciiOnly, bool overwrite,
                      QString& outName)
{
    const QFileInfo info(source);
    const bool rename = asciiOnly && !IsAsciiName(info.fileName());
    const QString target = rename ? MakeAsciiUniqueName(folder, info.fileName(), info.suffix())
                                  : QDir(folder).filePath(info.fileName());
    if (target.isEmpty())
        return false;
    if (rename)
        outName = QFileInfo(target).fileName();
    if (sameFile(source, target))
        return true;
    return copyFile(source, target, overwrite);
}

bool CopyFileToFolderWithSafeName(const QString& folder, const QString& source, bool overwrite,
                                  QString& outName)
{
    const QFileInfo info(source);
    const QString target = MakeAsciiUniqueName(folder, info.fileName(), info.suffix());
    outName = QFileInfo(target).fileName();
    if (target.isEmpty())
        return false;
    return copyFile(source, target, overwrite);
}
