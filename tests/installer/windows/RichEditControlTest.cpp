// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/RichEditControl.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Checks that a licence file, as UTF-16 or RTF, ends up as the right plain text in a read-only
// field. The page is a bare parent window that handles no events. Most field tests create the
// control, write bytes to a temporary file, load it and read the text back, so Create has to come
// before the text is read. The RTF edge cases call the converter directly and need no file or
// window.
class Page : public CWindow {
public:
    Page()
    {
        RegisterPageClass();
        CreateWindowObject({QString::fromUtf16(kPageClassName), QStringLiteral("Page"), WindowStyle::Popup, true,
                            false, QRect(100, 100, 607, 489), nullptr, 0});
    }
    bool WindowProc(QEvent*) override { return false; }
};

class RichEdits : public ::testing::Test {
protected:
    // Reuses one file name and replaces its content on each call. The file is closed on return, so
    // the bytes are on disk before LoadFile gets the path.
    QString write(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("licence"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    // The cast is unchecked, so the field must have been created before. That its window is a text
    // edit is proved by the first test.
    QString shown() const { return static_cast<QTextEdit*>(m_field.GetHandle())->toPlainText(); }

    QTemporaryDir m_dir;
    Page m_page;
    CRichEditControl m_field;
};

TEST_F(RichEdits, IsAReadOnlyFieldOverTheRectangle)
{
    m_field.Create(&m_page, QRect(20, 30, 400, 200), 5);
    auto* edit = qobject_cast<QTextEdit*>(m_field.GetHandle());
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->geometry(), QRect(20, 30, 400, 200));
    EXPECT_EQ(ControlIdOf(edit), 5);
}

TEST_F(RichEdits, Utf16TextIsShownUnchanged)
{
    m_field.Create(&m_page, QRect(20, 30, 400, 200), 5);
    // U+0A0D holds the bytes 0D 0A; U+001A and U+0A1A a 1A byte; no text mode may touch them.
    const QString text = QString::fromUtf16(u"A\u0A0D\u001AB\u0A1Ac");
    // The byte order mark comes first, then each unit with its low byte first, so U+0A0D is
    // written as 0D 0A, which looks like a line end to a text mode.
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    ASSERT_TRUE(m_field.LoadFile(write(bytes), false));
    EXPECT_EQ(shown(), text);
}

TEST_F(RichEdits, RtfShowsItsTextOnly)
{
    m_field.Create(&m_page, QRect(20, 30, 400, 200), 5);
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
                           "{\\*\\generator Writer;}\\f0 Licence\\par\n"
                           "Caf\\'e9 \\{x\\} \\u8364? end\\tab{\\field{\\*\\fldinst HYPERLINK \"file:///x\"}"
                           "{\\fldrslt link}}<script>}";
    ASSERT_TRUE(m_field.LoadFile(write(rtf), true));
    EXPECT_EQ(shown(), QString::fromUtf16(u"Licence\nCaf\u00E9 {x} \u20AC end\tlink<script>"));
}

TEST(RtfCodePages, HexBytesAndRawBytesAreReadInTheDocumentsCodePage)
{
    const struct {
        const char* name;
        QByteArray rtf;
        const char16_t* text;
    } rows[] = {
        {"1252 by default", "{\\rtf1\\ansi It\\'92s \\'80 5}", u"It\u2019s \u20AC 5"},
        {"1252 named", "{\\rtf1\\ansi\\ansicpg1252 \\'93q\\'94}", u"\u201Cq\u201D"},
        {"raw byte", "{\\rtf1\\ansi it\x92s}", u"it\u2019s"},
        {"cyrillic", "{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}", u"\u0410\u0431"},
        {"double byte", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}", u"\u3042"},
        {"utf-8", "{\\rtf1\\ansi\\ansicpg65001 \\'e2\\'82\\'ac}", u"\u20AC"},
        {"unknown code page", "{\\rtf1\\ansi\\ansicpg9999 \\'80}", u"\u20AC"},
        {"unicode with its fallback", "{\\rtf1\\ansi \\u8217\\'92s}", u"\u2019s"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RtfToPlainText(row.rtf), QString::fromUtf16(row.text));
    }
}

TEST_F(RichEdits, BrokenRtfEndsCleanly)
{
    const std::pair<QByteArray, QString> cases[] = {
        {"{\\rtf1 a\\", QStringLiteral("a")},
        {"}}}\\'", QString()},
        {"{\\u-3", QString(QChar(0xFFFD))},                  // negative: counted from 65536
        {"\\u99999999999999999999 x", QString(QChar(0xFFFF))}, // clamped; "x" is the skipped stand-in
        {"\\'4", QString()},
        {"\\'zz", QString()},
    };
    for (const auto& [rtf, text] : cases)
        EXPECT_EQ(RtfToPlainText(rtf), text) << rtf.constData();
}

TEST_F(RichEdits, AMissingFileLeavesTheText)
{
    m_field.Create(&m_page, QRect(20, 30, 400, 200), 5);
    // The length is given because the last byte is zero; without it the array would end before
    // that byte and the final unit would be cut in half.
    ASSERT_TRUE(m_field.LoadFile(write(QByteArray("\xFF\xFEk\0", 4)), false));
    EXPECT_FALSE(m_field.LoadFile(m_dir.filePath(QStringLiteral("missing")), false));
    EXPECT_EQ(shown(), QStringLiteral("k"));
    // Loading into a control that was never created still succeeds, although there is no window to
    // show the text.
    CRichEditControl unmade;
    EXPECT_TRUE(unmade.LoadFile(write(QByteArray("\xFF\xFEk\0", 4)), false));
}

} // namespace
