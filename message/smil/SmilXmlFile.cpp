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

// No network, no external DTD, no entity substitution, no DTD default attributes; libxml2's
// nesting and size limits stay on (no XML_PARSE_HUGE).
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct ReadContext {
    QFile* file;
    bool failed = false;
};

int ReadChunk(void* opaque, char* buffer, int length)
{
    auto* context = static_cast<ReadContext*>(opaque);
    const qint64 read = context->file->read(buffer, length);
    if (read < 0)
        context->failed = true;
    return static_cast<int>(read);
}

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

    smil::internal::XmlParserPtr parser(xmlNewParserCtxt());
    if (!parser)
        return SmilFileResult::DocumentNotCreated;
    // Read through callbacks: libxml2 keeps only a window of the file in memory, not a copy.
    ReadContext context{&file};
    smil::internal::XmlDocPtr doc(
        xmlCtxtReadIO(parser.get(), &ReadChunk, nullptr, &context, nullptr, nullptr, kParseOptions));
    if (context.failed)
        return SmilFileResult::FileError;
    if (!doc)
        return SmilFileResult::NotParsed;
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root)
        return SmilFileResult::NoDocumentElement;
    return smil::internal::SmilReader(m_owner, *layout).Read(root);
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
