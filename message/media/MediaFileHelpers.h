// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/media/FileErrorCause.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

// Moving media files and text between the user's folders, the temporary folder and the model.
// Stateless; no function throws. Paths are absolute or relative to the working folder; folders
// may end with a slash or not.

// The text of a text element's file, in whatever encoding it has. `length` becomes the file's
// byte length once the file opens. False when it cannot be opened or read, or when it decodes
// to nothing; only in that last case is `text` emptied.
bool ReadTextFile(const QString& path, QString& text, qint64& length);
// As ReadTextFile, for the bytes of such a file already in memory.
bool DecodeTextFile(const QByteArray& bytes, QString& text);

// Writes `text` as UTF-8 without byte-order mark or terminator, replacing the file whole (a
// temporary file renamed over it). The cause of the failure, or None.
FileErrorCause WriteUtf8TextFile(const QString& path, const QString& text);

// A picture's thumbnail, at most 100 x 100 with the aspect ratio kept. `fileSize` is the file's
// byte length whenever it can be read, even when the picture then fails; `pictureSize` is the
// picture's own size. False when the picture cannot be loaded.
bool MakeThumbnail(const QString& path, QImage& thumbnail, qint64& fileSize, QSize& pictureSize);

// What MakeThumbnail reports but the thumbnail, read from the picture's header where its format
// records the size, so that a picture is not decoded to learn it. False when the file holds no
// picture of a known format, or one too large to load.
bool ReadPictureInfo(const QString& path, qint64& fileSize, QSize& pictureSize);
// As ReadPictureInfo for the file at `path` whose bytes are already in memory; the file is read
// only when the header keeps no size.
bool ReadPictureInfo(const QString& path, const QByteArray& bytes, qint64& fileSize, QSize& pictureSize);

// Whether a phone can carry the name: the name without its extension has only ASCII
// characters and none of the characters that file names on a phone or MMS headers cannot hold
// (controls, " * / : ; < > ? \ |). False for an empty name.
bool IsAsciiName(const QString& fileName);

// The first path of folder/base.ext, folder/base0.ext, folder/base1.ext ... that names nothing
// (a folder of that name counts as taken). `extension` may come with or without its dot.
QString MakeUniqueFileName(const QString& folder, const QString& base, const QString& extension);

// What a caller's attempt on one name of that list gave.
enum class NameClaim { Claimed, Taken, Failed };
// Hands the paths of MakeUniqueFileName's list to `claim` in turn until it claims one (the path
// is returned) or fails (empty). A caller that creates the file exclusively in `claim` finds the
// name and takes it in one step, so no other file can come between.
QString ClaimUniqueFileName(const QString& folder, const QString& base, const QString& extension,
                            const std::function<NameClaim(const QString& path)>& claim);

// A free name in `folder` built from `fileName` without its extension, reduced to the characters
// IsAsciiName accepts, or "Att" when none is left; empty without a folder or an extension.
QString MakeAsciiUniqueName(const QString& folder, const QString& fileName, const QString& extension);

// Whether `folder` holds a file of the same name as `filePath` with the same content. False when
// either cannot be read.
bool IsSameFileInFolder(const QString& folder, const QString& filePath);

// Copies `source` into `folder` under its own name or, with `asciiOnly` and a name a phone cannot
// carry, under a new name from MakeAsciiUniqueName, which then goes to `outName` (otherwise
// `outName` is left alone). Without `overwrite` an existing target is left untouched and the
// copy fails. Copying a file onto itself succeeds without touching it.
bool CopyFileToFolder(const QString& folder, const QString& source, bool asciiOnly, bool overwrite,
                      QString& outName);

// As CopyFileToFolder, always under a new name from MakeAsciiUniqueName; `outName` always set.
bool CopyFileToFolderWithSafeName(const QString& folder, const QString& source, bool overwrite,
                                  QString& outName);
