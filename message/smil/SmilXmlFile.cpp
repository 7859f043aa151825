// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/SmilXmlFile.h"

#include "message/smil/SmilDocument.h"
#include "message/smil/internal/SmilReader.h"
#include "message/smil/internal/SmilWriter.h"
#include "message/smil/internal/XmlHandles.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

namespace {

// A message is at most 1 MB, its presentation a small part of it; this is far above any real
// file yet keeps a hostile one from filling memory.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

} // namespace

CSmilXmlFile::CSmilXmlFile(CSmilDocument& owner)
    : m_owner(owner)
{
    xmlInitParser();
}

SmilFileResult CSmilXmlFile::Load(CSmilLayout* layout, const QString& path)
{
    if (path.isEmpty() || !layout)
        return SmilFileResult::MissingArgument;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SmilFileResult::FileError;
    if (file.size() > kMaxFileSize)
        return SmilFileResult::NotParsed;

    return smil::internal::SmilReader(m_owner, *layout).Read(file);
}

SmilFileResult CSmilXmlFile::Save(const CSmilLayout* layout, const QString& path)
{
    if (!layout)
        return SmilFileResult::MissingArgument;
    if (path.isEmpty())
        return SmilFileResult::MissingSavePath;

    // Written piece by piece as it is made; without a commit, QSaveFile drops the temporary file
    // and leaves the old one. Unbuffered, so that a write cut short (full disk, file-size limit)
    // fails where it happens.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return SmilFileResult::FileError;
    const SmilFileResult written = smil::internal::WriteSmil(m_owner, *layout, [&file](QByteArrayView piece) {
        return file.write(piece.data(), piece.size()) == piece.size();
    });
    if (written != SmilFileResult::Ok)
        return written;
    return file.commit() ? SmilFileResult::Ok : SmilFileResult::FileError;
}

SmilFileResult CSmilXmlFile::Write(const CSmilLayout* layout, QByteArray& text)
{
    if (!layout)
        return SmilFileResult::MissingArgument;
    QByteArray whole;
    const SmilFileResult written = smil::internal::WriteSmil(m_owner, *layout, [&whole](QByteArrayView piece) {
        whole.append(piece);
        return true;
    });
    if (written == SmilFileResult::Ok)
        text = std::move(whole);
    return written;
}
