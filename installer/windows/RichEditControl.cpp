// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/RichEditControl.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextEdit>

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// One level of RTF braces: whether its text is shown and how many characters follow \uN.
struct RtfGroup {
    // Set once for a group and never cleared in it; text returns when the closing brace brings
    // back the outer group.
    bool skipped = false;
    int unicodeSkip = 1;
};

bool isSkippedDestination(const QByteArray& word)
{
    static const char* const kSkipped[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "fldinst",
                                           "object", "header", "footer", "listtable", "listoverridetable"};
    for (const char* name : kSkipped) {
        if (word == name)
            return true;
    }
    return false;
}

// What a document without \ansicpg is written in.
constexpr long long kDefaultCodePage = 1252;
constexpr long long kUtf8CodePage = 65001;

// The decoder of a Windows code page; windows-1252 for one the converters do not know.
QStringDecoder codePageDecoder(long long codePage)
{
    const QByteArray name = codePage == kUtf8CodePage ? QByteArray("UTF-8") : "windows-" + QByteArray::number(codePage);
    QStringDecoder decoder(name.constData());
    if (decoder.isValid())
        return decoder;
    return QStringDecoder("windows-1252");
}

// Makes one pass over the bytes. Plain bytes gather in m_bytes and are decoded in runs, while
// characters known outright go straight to m_text through put(). The top of m_groups decides
// whether either kind is kept. A reader is meant for a single read(), since its position and text
// are not reset.
class RtfReader {
public:
    explicit RtfReader(const QByteArray& rtf) : m_rtf(rtf) {}

    QString read()
    {
        // The base group makes m_groups.back() valid even for text outside all braces.
        m_groups.push_back({});
        while (m_at < m_rtf.size()) {
            const char c = m_rtf[m_at++];
            if (c == '{') {
                // A nested group starts as a copy of its parent, so everything inside a skipped
                // group is skipped too.
                m_groups.push_back(m_groups.back());
            } else if (c == '}') {
                // The base group stays, so a surplus closing brace does not empty the stack.
                if (m_groups.size() > 1)
                    m_groups.pop_back();
            } else if (c == '\\') {
                controlWord();
            } else if (c != '\r' && c != '\n') {
                putByte(c);
            }
        }
        // Text after the last control word is still undecoded at this point.
        flushBytes();
        return m_text;
    }

private:
    // A byte of the document's code page; runs of them are decoded together, so a character of
    // a double-byte code page may span two \'hh.
    void putByte(char byte)
    {
        if (!m_groups.back().skipped)
            m_bytes += byte;
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        m_text += m_decoder.decode(m_bytes);
        m_bytes.clear();
    }

    void put(QChar c)
    {
        // Bytes gathered earlier belong before this character, so they are decoded first to keep
        // the order.
        flushBytes();
        if (!m_groups.back().skipped)
            m_text += c;
    }

    void controlWord()
    {
        if (m_at >= m_rtf.size())
            return;
        const char c = m_rtf[m_at];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_at;
            controlSymbol(c);
            return;
        }
        QByteArray word;
        while (m_at < m_rtf.size() && std::isalpha(static_cast<unsigned char>(m_rtf[m_at])))
            word += m_rtf[m_at++];
        bool hasNumber = false;
        long long number = 0;
        const bool negative = m_at < m_rtf.size() && m_rtf[m_at] == '-';
        if (negative)
            ++m_at;
        while (m_at < m_rtf.size() && std::isdigit(static_cast<unsigned char>(m_rtf[m_at]))) {
            hasNumber = true;
            // The cap keeps an overlong run of digits from overflowing, while the loop still
            // consumes all of them.
            number = std::min<long long>(number * 10 + (m_rtf[m_at++] - '0'), 0xFFFFF);
        }
        if (negative)
            number = -number;
        // One space ends a control word and is not text; a second space would be shown.
        if (m_at < m_rtf.size() && m_rtf[m_at] == ' ')
            ++m_at;
        // A word without digits acts as if it had the number 1.
        apply(word, hasNumber ? number : 1);
    }

    void controlSymbol(char c)
    {
        if (c == '*') {
            // The mark sits at the start of a group and hides the rest of it, whatever word
            // follows.
            m_groups.back().skipped = true;
        } else if (c == '\'') {
            // m_at is already past the quote, so two hex digits are expected: \'e9 adds the byte
            // 0xE9, which is é in windows-1252.
            const bool ok = m_at + 2 <= m_rtf.size();
            const int value = ok ? m_rtf.mid(m_at, 2).toInt(nullptr, 16) : 0;
            m_at = std::min<qsizetype>(m_at + 2, m_rtf.size());
            putByte(static_cast<char>(value));
        } else if (c == '~') {
            put(QChar(0x00A0));
        } else if (c == '\\' || c == '{' || c == '}') {
            put(QChar::fromLatin1(c));
        } else if (c == '\r' || c == '\n') {
            put(QChar('\n'));
        }
    }

    void apply(const QByteArray& word, long long number)
    {
        if (word == "par" || word == "line" || word == "sect" || word == "page")
            put(QChar('\n'));
        else if (word == "tab")
            put(QChar('\t'));
        else if (word == "uc")
            m_groups.back().unicodeSkip = static_cast<int>(std::max(0LL, number));
        else if (word == "u")
            unicode(number);
        else if (word == "ansicpg")
            setCodePage(number);
        else if (isSkippedDestination(word))
            m_groups.back().skipped = true;
    }

    void setCodePage(long long codePage)
    {
        // Bytes gathered so far were written in the old code page and must be decoded before the
        // decoder changes.
        flushBytes();
        m_decoder = codePageDecoder(codePage);
    }

    void unicode(long long number)
    {
        put(QChar(static_cast<char16_t>(number < 0 ? number + 65536 : number)));
        for (int i = 0; i < m_groups.back().unicodeSkip && m_at < m_rtf.size(); ++i) {
            if (m_rtf[m_at] == '\\' && m_at + 1 < m_rtf.size() && m_rtf[m_at + 1] == '\'')
                m_at = std::min<qsizetype>(m_at + 4, m_rtf.size());
            else
                ++m_at;
        }
    }

    // Only a reference, so the caller's bytes must outlive the reader.
    const QByteArray& m_rtf;
    qsizetype m_at = 0;
    std::vector<RtfGroup> m_groups;
    QStringDecoder m_decoder = codePageDecoder(kDefaultCodePage);
    QByteArray m_bytes;
    QString m_text;
};

} // namespace

QString RtfToPlainText(const QByteArray& rtf)
{
    return RtfReader(rtf).read();
}

QString Utf16LeToText(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
    // Clearing the lowest bit rounds the size down to whole 16-bit units: 7 bytes become 6.
    QString text = decoder.decode(bytes.left(bytes.size() & ~qsizetype(1)));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

void CRichEditControl::Create(CWindow* page, const QRect& rect, int controlId)
{
    QWidget* pageWindow = page ? page->GetHandle() : nullptr;
    if (!pageWindow)
        return;
    m_edit = new QTextEdit(pageWindow);
    m_edit->setReadOnly(true);
    m_edit->setAcceptRichText(false);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_edit->setFocusPolicy(Qt::StrongFocus);
    // The field has to be attached first, so that the geometry set next applies to it.
    AttachSystemWindow(m_edit, controlId);
    SetLogicalGeometry(rect);
    m_edit->show();
}

bool CRichEditControl::LoadFile(const QString& path, bool isRtf)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // Nothing here resets m_edit, so GetHandle() is tested as well. Plain text is set so that
    // markup-like characters in the file are shown as they are.
    if (m_edit && GetHandle())
        m_edit->setPlainText(isRtf ? RtfToPlainText(bytes) : Utf16LeToText(bytes));
    // The result speaks of the file only: it is true even when there is no field to show the text.
    return true;
}

void CRichEditControl::Clear()
{
    if (m_edit && GetHandle())
        m_edit->clear();
}

bool CRichEditControl::WindowProc(QEvent*)
{
    return false;
}
