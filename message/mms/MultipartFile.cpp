// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/mms/MultipartFile.h"

#include "message/mms/ContentTypes.h"
#include "message/mms/WspValues.h"
#include "message/text/CodePages.h"
#include "message/text/TextConversions.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

constexpr std::uint8_t kNameParameter = 0x85;
constexpr std::uint8_t kContentLocationHeader = 0x8E;
constexpr std::uint8_t kContentIdHeader = 0xC0;
// The form of a type that has no name of its own.
constexpr char kUnknownMimeName[] = "application/octet-stream";

// Two bytes, 0x81 0xEA: the parameter code, then charset 106 (0x6A) with the short-integer flag.
void appendUtf8Charset(QByteArray& out)
{
    appendWspByte(out, kWspCharsetParameter);
    appendWspByte(out, kWspCharsetUtf8);
}

} // namespace

// The two ends are handled independently, so a lone mark at either end goes too. Whatever follows
// the last `close` is lost with it: with angle brackets, `<a>b` becomes `a`.
int StripEnclosing(char open, char close, QByteArray& text)
{
    int changes = 0;
    if (text.startsWith(open)) {
        text.remove(0, 1);
        ++changes;
    }
    // Searched after the front removal, so that with equal marks the opening one is not found
    // again as the closing one: `"a` becomes `a`, not an empty text.
    const qsizetype last = text.lastIndexOf(close);
    if (last >= 0) {
        text.truncate(last);
        ++changes;
    }
    return changes;
}

QByteArray SafePartName(QByteArrayView name)
{
    // Both kinds of slash separate, whatever the platform: `a/b\c` gives `c`. With neither, both
    // searches give -1 and the slice starts at 0, keeping the whole name; a trailing slash leaves
    // an empty name.
    const qsizetype separator = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    const QByteArrayView last = name.sliced(separator + 1);
    if (last == "." || last == "..")
        return {};
    return last.toByteArray();
}

void CMultipartFile::Clear()
{
    *this = CMultipartFile();
}

bool CMultipartFile::SetData(QByteArrayView bytes)
{
    m_data = bytes.toByteArray();
    return !m_data.isEmpty();
}

// An empty file also returns 0 but replaces the earlier data, whereas a failed open leaves that
// data in place.
qsizetype CMultipartFile::ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    m_data = file.readAll();
    return m_data.size();
}

bool CMultipartFile::SaveToFile(const QString& path) const
{
    if (m_data.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // on the way leaves an existing file as it was.
    QSaveFile file(path);
    // Unbuffered, so that a write cut short (full disk, file-size limit) fails here.
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(m_data) == m_data.size()
        && file.commit();
}

// The type and name are taken from the path even when the read fails, so only the returned count
// tells whether data arrived.
qsizetype CMultipartFile::LoadFromFile(const QString& path)
{
    const qsizetype bytesRead = ReadFile(path);
    m_contentTypeCode = ::GetContentTypeCode(path);
    if (m_contentTypeCode == kContentTypeUnknown)
        GetMimeTypeFromExtension(path, m_mimeType);
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (separator < 0)
        return bytesRead;
    QString fileName = path.mid(separator + 1);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // Only the part from the last dot is lowered: `My.Photo.JPG` becomes `My.Photo.jpg`.
    if (dot >= 0)
        fileName = fileName.left(dot) + fileName.mid(dot).toLower();
    m_name = SafePartName(WideToMultiByteString(fileName, kCodePageSystem));
    return bytesRead;
}

void CMultipartFile::SetName(QByteArrayView text)
{
    // Parts are saved under their names, so a name from a message never leaves the folder.
    QByteArray name = text.toByteArray();
    // Quotes have to go first: in `"<a.jpg>"` the bracket is not at the front until the quote is
    // gone, and the other order would leave `<a.jpg`.
    StripEnclosing('"', '"', name);
    StripEnclosing('<', '>', name);
    // Comes after the stripping, because `<..>` turns into `..` only once its brackets are
    // removed.
    m_name = SafePartName(name);
}

// Unlike a name, an id keeps its slashes, since MatchesContentId compares it whole.
void CMultipartFile::SetContentId(QByteArrayView text)
{
    m_contentId = text.toByteArray();
    StripEnclosing('"', '"', m_contentId);
    StripEnclosing('<', '>', m_contentId);
}

bool CMultipartFile::MatchesContentId(const QString& text) const
{
    // A part without an id matches nothing, not even an empty reference.
    if (m_contentId.isEmpty() || text.isEmpty())
        return false;
    return MultiByteToWideString(m_contentId, kCodePageSystem) == text;
}

// Compares the number of `>` with the number followed by CR LF; one without a break is enough to
// start the rewrite. Only the text before the first NUL is examined, and a rewrite stores just
// that text, without the NUL and what follows it.
bool CMultipartFile::NormalizeSmilLineBreaks()
{
    const qsizetype zero = m_data.indexOf('\0');
    const QByteArrayView text = zero < 0 ? QByteArrayView(m_data) : QByteArrayView(m_data).first(zero);
    if (!text.contains("<smil"))
        return false;
    qsizetype closings = 0;
    qsizetype closingsWithBreak = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '>')
            continue;
        ++closings;
        if (text.sliced(i + 1).startsWith("\r\n"))
            ++closingsWithBreak;
    }
    if (closingsWithBreak >= closings)
        return false;
    QByteArray normalized;
    // Room for two more bytes per missing break: `<smil><a>` has 9 bytes and two bare closings, so
    // 13 are reserved.
    normalized.reserve(text.size() + 2 * (closings - closingsWithBreak));
    for (qsizetype i = 0; i < text.size(); ++i) {
        normalized.append(text[i]);
        if (text[i] == '>' && (i + 1 >= text.size() || text[i + 1] != '\r'))
            normalized.append("\r\n");
    }
    m_data = normalized;
    return true;
}

QByteArray CMultipartFile::GetContentTypeHeader() const
{
    // Built ahead of the type, because the well-known branch has to know whether a parameter will
    // follow.
    QByteArray nameParameter;
    if (!m_name.isEmpty()) {
        appendWspByte(nameParameter, kNameParameter);
        nameParameter.append(WspEncodeTextString(m_name));
    }
    QByteArray value;
    if (m_contentTypeCode == kContentTypeTextPlain) {
        appendWspByte(value, kWspShortIntegerFlag | kContentTypeTextPlain);
        appendUtf8Charset(value);
    } else if (m_contentTypeCode == kContentTypeSmil) {
        value.append(WspEncodeTextString(kMimeSmil));
        // A short integer has seven bits for its number, hence the limit of 0x80.
        appendUtf8Charset(value);
    } else if (m_contentTypeCode >= 0 && m_contentTypeCode < 0x80 && m_contentTypeCode != kContentTypeWav) {
        const auto wellKnown = static_cast<std::uint8_t>(kWspShortIntegerFlag | m_contentTypeCode);
        // Without parameters the type is a single byte with no value length in front, so this
        // returns early.
        if (nameParameter.isEmpty())
            return QByteArray(1, static_cast<char>(wellKnown));
        appendWspByte(value, wellKnown);
    } else {
        // WAV's code is the composer's own, not a WSP number; it and unknown types travel as text.
        QByteArray mime = m_mimeType;
        if (m_contentTypeCode == kContentTypeWav)
            mime = kMimeWav;
        else if (mime.isEmpty())
            mime = kUnknownMimeName;
        value.append(WspEncodeTextString(mime));
    }
    value.append(nameParameter);
    QByteArray header;
    appendWspValueLength(header, value.size()); // a few bytes and a name: far below 32 bits
    header.append(value);
    return header;
}

QByteArray CMultipartFile::GetContentLocationHeader() const
{
    QByteArray header;
    // An empty quoted string is malformed to readers; a nameless part keeps the id it came with.
    if (m_name.isEmpty()) {
        if (m_contentId.isEmpty())
            return header;
        appendWspByte(header, kContentIdHeader);
        // A WSP quoted string has an opening quote only; the NUL ends it, so no closing quote is
        // written.
        header.append('"');
        header.append(m_contentId);
        header.append('\0');
        return header;
    }
    // The SMIL part is labelled by a content id made from its name, where other named parts get a
    // content location.
    if (m_contentTypeCode == kContentTypeSmil) {
        appendWspByte(header, kContentIdHeader);
        header.append('"');
        header.append(m_name);
        header.append('\0');
        return header;
    }
    appendWspByte(header, kContentLocationHeader);
    header.append(WspEncodeTextString(m_name));
    return header;
}
