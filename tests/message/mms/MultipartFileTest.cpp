// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/mms/MultipartFile.h"

#include "SampleMessage.h"
#include "message/mms/ContentTypes.h"
#include "message/mms/MultipartContainer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using mmstest::bytes;
using mmstest::makePart;

// Checks a single message part and the container that owns such parts. A part gets its type, name
// and data from a file or from setters, and turns them into the header bytes that stand before its
// data in a message. Names are cleaned when they are set, so later uses of the part see only the
// cleaned form. The tests compare the header bytes exactly, because a wrong length byte would
// shift everything a reader takes after it.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
}

// Type and name come from the file name alone; the content is the same four bytes in each row. The
// extension is matched without regard to case and stored in lower case, while the rest of the name
// is kept. An extension without a code gives -1, with a MIME text if one is known.
TEST(MultipartFileTest, LoadFromFileSetsTypeAndName)
{
    QTemporaryDir dir;
    const struct {
        const char* file;
        std::int32_t code;
        QByteArray name;
        QByteArray mime;
    } rows[] = {
        {"Photo.JPG", 0x1E, "Photo.jpg", {}},
        {"clip.3gp", -1, "clip.3gp", "video/3gpp"},
        {"tune.mp3", -1, "tune.mp3", {}},
        {"Msg.SMIL", 125, "Msg.smil", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const QString path = dir.filePath(QString::fromLatin1(row.file));
        writeFile(path, "data");
        CMultipartFile part;
        EXPECT_EQ(part.LoadFromFile(path), 4);
        EXPECT_EQ(part.GetContentTypeCode(), row.code);
        EXPECT_EQ(part.GetName(), row.name);
        EXPECT_EQ(part.GetMimeType(), row.mime);
        EXPECT_EQ(part.GetData(), QByteArray("data"));
    }
    CMultipartFile missing;
    // A file that cannot be read gives 0, otherwise the result is the number of bytes.
    EXPECT_EQ(missing.LoadFromFile(dir.filePath(u"gone.jpg"_qs)), 0);
}

// The first byte is the length of the type value when parameters or a text type follow. For
// "text", 1 + 2 + 1 + 10 = 14 gives 0x0E. A coded type without parameters is a single byte with
// the high bit set and no length. For "unknown type", 25 + 1 + 6 = 32 is above 30, hence 0x1F and
// then 0x20. In "name quoted", 0x7F stands before the high byte so that the name still reads as
// text.
TEST(MultipartFileTest, PartHeadersByteExact)
{
    const struct {
        const char* name;
        std::int32_t code;
        QByteArray partName;
        QByteArray mime;
        QByteArray typeHeader;
        QByteArray locationHeader;
    } rows[] = {
        {"text", 0x03, "Text1.txt", {}, bytes({0x0E, 0x83, 0x81, 0xEA, 0x85}) + QByteArray("Text1.txt", 10),
            bytes({0x8E}) + QByteArray("Text1.txt", 10)},
        {"image without name", 0x1E, {}, {}, bytes({0x9E}), {}},
        {"image with name", 0x1E, "a.jpg", {}, bytes({0x08, 0x9E, 0x85}) + QByteArray("a.jpg", 6),
            bytes({0x8E}) + QByteArray("a.jpg", 6)},
        {"smil", 125, "m.smil", {}, bytes({0x1B}) + QByteArray("application/smil", 17) + bytes({0x81, 0xEA, 0x85})
            + QByteArray("m.smil", 7), bytes({0xC0, '"'}) + QByteArray("m.smil", 7)},
        {"wav as text", 126, {}, {}, bytes({0x0C}) + QByteArray("audio/x-wav", 12), {}},
        {"mime text", -1, "c.3gp", "video/3gpp", bytes({0x12}) + QByteArray("video/3gpp", 11) + bytes({0x85})
            + QByteArray("c.3gp", 6), bytes({0x8E}) + QByteArray("c.3gp", 6)},
        {"unknown type", -1, "t.mp3", {}, bytes({0x1F, 0x20}) + QByteArray("application/octet-stream", 25) + bytes({0x85})
            + QByteArray("t.mp3", 6), bytes({0x8E}) + QByteArray("t.mp3", 6)},
        {"name quoted", 0x1E, "\xE4.jpg", {}, bytes({0x09, 0x9E, 0x85, 0x7F, 0xE4}) + QByteArray(".jpg", 5),
            bytes({0x8E, 0x7F, 0xE4}) + QByteArray(".jpg", 5)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto part = makePart(row.code, row.partName, "x", row.mime);
        EXPECT_EQ(part->GetContentTypeHeader().toHex(' '), row.typeHeader.toHex(' '));
        EXPECT_EQ(part->GetContentLocationHeader().toHex(' '), row.locationHeader.toHex(' '));
    }
}

// The id is written in the quoted form without its angle brackets. With neither name nor id the
// header stays empty, as the row "image without name" shows.
TEST(MultipartFileTest, NamelessPartKeepsItsContentId)
{
    const auto part = makePart(0x1E, {}, "x");
    part->SetContentId("<img1@host>");
    EXPECT_EQ(part->GetContentLocationHeader(), bytes({0xC0, '"'}) + QByteArray("img1@host", 10))
        << "no empty Content-Location, the id read from the file instead";
}

TEST(MultipartFileTest, NamesAndIdsLoseEnclosingMarks)
{
    CMultipartFile part;
    part.SetContentId("<a.smil>");
    EXPECT_EQ(part.GetContentId(), QByteArray("a.smil"));
    EXPECT_TRUE(part.MatchesContentId(u"a.smil"_qs));
    EXPECT_FALSE(part.MatchesContentId(u"b.smil"_qs));
    // An empty id never matches, so a missing reference cannot pick a part.
    EXPECT_FALSE(part.MatchesContentId(u""_qs));
    // Two layers of marks come off, first the quotes and then the angle brackets inside them.
    part.SetName("\"<Photo.jpg>\"");
    EXPECT_EQ(part.GetName(), QByteArray("Photo.jpg"));

    QByteArray text("x>y");
    // The closing mark ends the text wherever it stands, so "x>y" loses the y as well. One mark is
    // enough; it need not have a partner.
    EXPECT_EQ(StripEnclosing('<', '>', text), 1);
    EXPECT_EQ(text, QByteArray("x"));
    text = "<ab";
    EXPECT_EQ(StripEnclosing('<', '>', text), 1);
    EXPECT_EQ(text, QByteArray("ab"));
    text = "plain";
    EXPECT_EQ(StripEnclosing('<', '>', text), 0);
}

// Only the last component of a path is kept, with both slash and backslash as separators, because
// the name may come from a message and be used as a file name. A last component of "." or ".."
// leaves an empty name.
TEST(MultipartFileTest, NameFromAMessageIsNeverAPath)
{
    const struct {
        QByteArray input;
        QByteArray name;
    } rows[] = {
        {"../../etc/passwd", "passwd"},
        {"..\\..\\boot.ini", "boot.ini"},
        {"/abs/path/a.jpg", "a.jpg"},
        {"<../x.gif>", "x.gif"},
        {"..", ""},
        {"dir/..", ""},
        {".", ""},
        {"ok.txt", "ok.txt"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input.constData());
        CMultipartFile part;
        part.SetName(row.input);
        EXPECT_EQ(part.GetName(), row.name) << "a name escaped the folder";
    }
}

// A line break goes in after each closing > that has none yet. An existing CR counts as a break,
// even without LF, so a second run changes nothing more. Data without a <smil tag stays as it is,
// and so does data where the tag comes only after a zero byte. The result tells whether the data
// changed.
TEST(MultipartFileTest, SmilLineBreaks)
{
    const struct {
        const char* name;
        QByteArray data;
        bool changed;
        QByteArray result;
    } rows[] = {
        {"one line", "<smil><body/></smil>", true, "<smil>\r\n<body/>\r\n</smil>\r\n"},
        {"mixed", "<smil>\r\n<body/></smil>", true, "<smil>\r\n<body/>\r\n</smil>\r\n"},
        {"already broken", "<smil>\r\n</smil>\r\n", false, "<smil>\r\n</smil>\r\n"},
        {"lone CR kept", "<smil>\r</smil>", true, "<smil>\r</smil>\r\n"},
        {"not smil", "<html></html>", false, "<html></html>"},
        {"smil after zero", QByteArray("ab\0<smil>", 9), false, QByteArray("ab\0<smil>", 9)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CMultipartFile part;
        part.SetData(row.data);
        EXPECT_EQ(part.NormalizeSmilLineBreaks(), row.changed);
        EXPECT_EQ(part.GetData(), row.result);
    }
}

TEST(MultipartFileTest, SaveAndReadBack)
{
    QTemporaryDir dir;
    CMultipartFile part;
    EXPECT_FALSE(part.SaveToFile(dir.filePath(u"empty"_qs))) << "no data";
    EXPECT_FALSE(part.SetData(QByteArray()));
    // The zero and the 0xFF show that data is kept as bytes and neither cut at a NUL nor converted
    // as text.
    ASSERT_TRUE(part.SetData(bytes({0, 1, 2, 0xFF})));
    EXPECT_TRUE(part.SaveToFile(dir.filePath(u"out.bin"_qs)));
    // Saving does not create the missing folder.
    EXPECT_FALSE(part.SaveToFile(dir.filePath(u"missing/out.bin"_qs)));
    CMultipartFile back;
    EXPECT_EQ(back.ReadFile(dir.filePath(u"out.bin"_qs)), 4);
    EXPECT_EQ(back.GetData(), bytes({0, 1, 2, 0xFF}));
    back.Clear();
    EXPECT_TRUE(back.GetData().isEmpty());
    EXPECT_EQ(back.GetContentTypeCode(), 0);
}

// Add() takes ownership and returns the new count; a null pointer is not added. GetNext() hands
// out plain pointers that stay owned by the container, and moves the index like the address lists
// of the header, ending at -1.
TEST(MultipartContainerTest, OwnsPartsInOrder)
{
    CMultipartContainer container;
    EXPECT_EQ(container.Add(nullptr), 0);
    EXPECT_EQ(container.Add(makePart(1, "a", "x")), 1);
    EXPECT_EQ(container.Add(makePart(2, "b", "y")), 2);
    int index = 0;
    EXPECT_EQ(container.GetNext(index)->GetName(), QByteArray("a"));
    EXPECT_EQ(container.GetNext(index)->GetName(), QByteArray("b"));
    EXPECT_EQ(container.GetNext(index), nullptr);
    EXPECT_EQ(index, -1);
    container.RemoveAll();
    EXPECT_EQ(container.GetCount(), 0);
}

} // namespace
