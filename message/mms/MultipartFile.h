// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

// Removes `open` from the front of `text`, then cuts `text` at its last `close`.
// Returns the number of changes (0 to 2).
int StripEnclosing(char open, char close, QByteArray& text);

// The last component of a path or a name read from a file: never a folder, never "." or "..".
QByteArray SafePartName(QByteArrayView name);

// One body part of an MMS message: its data, content type and name, and the part headers it is
// written with. The name is 8-bit text in the ANSI code page, normally the part's file name.
class CMultipartFile {
public:
    void Clear();

    // False, leaving no data, when `bytes` is empty.
    bool SetData(QByteArrayView bytes);
    const QByteArray& GetData() const { return m_data; }

    // The whole file as data; the bytes read, 0 when it cannot be read.
    qsizetype ReadFile(const QString& path);
    // Writes the data; false when there is none or the file cannot be written.
    bool SaveToFile(const QString& path) const;
    // ReadFile, then the content type from the extension and the file name as the part's name
    // (with the extension in lower case).
    qsizetype LoadFromFile(const QString& path);

    std::int32_t GetContentTypeCode() const { return m_contentTypeCode; }
    void SetContentTypeCode(std::int32_t code) { m_contentTypeCode = code; }

    // Stored without enclosing double quotes and then angle brackets; a name keeps only its last
    // path component (SafePartName).
    void SetName(QByteArrayView text);
    void SetContentId(QByteArrayView text);
    void SetMimeType(QByteArrayView text) { m_mimeType = text.toByteArray(); }
    const QByteArray& GetName() const { return m_name; }
    const QByteArray& GetContentId() const { return m_contentId; }
    const QByteArray& GetMimeType() const { return m_mimeType; }

    // Windows code page of the part's Charset parameter; 0 when it had none.
    std::uint32_t GetCharset() const { return m_charset; }
    void SetCharset(std::uint32_t codePage) { m_charset = codePage; }

    bool MatchesContentId(const QString& text) const;

    // Puts CR LF after every ">" of SMIL data that mostly lacks line breaks; true when changed.
    bool NormalizeSmilLineBreaks();

    // The encoded part headers, written in this order after the part's lengths. A part without a
    // name has no location header, only its content id when it has one.
    QByteArray GetContentTypeHeader() const;
    QByteArray GetContentLocationHeader() const;

private:
    std::int32_t m_contentTypeCode = 0;
    QByteArray m_data;
    QByteArray m_name;
    QByteArray m_mimeType;
    std::uint32_t m_charset = 0;
    QByteArray m_contentId;
};
