// SPDX-License-Identifier: GPL-3.0-or-later
// Opening, saving and building messages, judged by tshark and the SMIL DTD where they apply.
#include "message/document/MMSController.h"

#include "DocumentFixture.h"
#include "tests/message/mms/TsharkCapture.h"
#include "tests/message/smil/SmilTestFiles.h"

#include "message/media/MediaFileHelpers.h"
#include "message/mms/MMSHeader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

using namespace doctest;

namespace {

// Hand-built m-send-req files in the styles other tools write.
class Pdu {
public:
    // Appends raw octets and returns the object, so calls chain in the order the bytes stand in
    // the file.
    Pdu& bytes(std::initializer_list<unsigned char> list)
    {
        for (unsigned char b : list)
            m_data.append(static_cast<char>(b));
        return *this;
    }
    // A text with its NUL.
    Pdu& text(const QByteArray& text)
    {
        // QByteArray does not append the terminator of its argument, so the NUL that ends a text
        // in the file is added by hand.
        m_data.append(text);
        m_data.append('\0');
        return *this;
    }
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

// One body part for foreignMessage. Empty name and contentId leave their headers out, which is how
// the rows produce unnamed parts.
struct ForeignPart {
    unsigned char type; // well-known content type, without the short-integer flag
    QByteArray name;    // Content-Location; none when empty
    // Written as given, so the angle brackets belong in the value, as in <img1@x>.
    QByteArray contentId;
    QByteArray data;
};

// Encodes a number in groups of seven bits, highest group first, with the top bit set on all bytes
// but the last. 300 gives 0x2C as the last byte, then 300 >> 7 = 2 is put in front as 0x82, so the
// result is 82 2C.
QByteArray uintvar(std::uint32_t value)
{
    QByteArray out(1, static_cast<char>(value & 0x7F));
    // Shifts before testing, so values up to 127 stay one byte and 0 still gives one byte.
    while (value >>= 7)
        out.prepend(static_cast<char>(0x80 | (value & 0x7F)));
    return out;
}

// Builds a whole message: the headers, then the number of parts, then for each part its two
// lengths, its headers and its data. With an empty from the sender header is left out, and a
// message opened from such bytes does not count as received.
QByteArray foreignMessage(std::initializer_list<ForeignPart> parts, const QByteArray& from = {})
{
    Pdu pdu;
    pdu.bytes({0x8C, 0x80, 0x98}).text("T1").bytes({0x8D, 0x92});
    // The length covers the 0x80 byte, the address and its NUL, hence size + 2: the 15 characters
    // of +4917/TYPE=PLMN give 17. It is written as a single byte, and WSP reads 31 as the mark of
    // a longer form, so an address may have at most 28 characters.
    if (!from.isEmpty())
        pdu.bytes({0x89, static_cast<unsigned char>(from.size() + 2), 0x80}).text(from);
    // The content type has to be the last header, because the body starts right behind it.
    pdu.bytes({0x97}).text("+4930123/TYPE=PLMN").bytes({0x96}).text("Foreign").bytes({0x84, 0xB3});
    QByteArray body = uintvar(static_cast<std::uint32_t>(parts.size()));
    for (const ForeignPart& part : parts) {
        // The top bit marks a short integer, so 0x03 is sent as 0x83. This byte counts towards the
        // header length.
        QByteArray headers(1, static_cast<char>(0x80 | part.type));
        // The opening quote starts a WSP quoted string, which ends with the NUL and has no closing
        // quote.
        if (!part.contentId.isEmpty())
            headers += QByteArray("\xC0\"", 2) + part.contentId + '\0';
        if (!part.name.isEmpty())
            headers += QByteArray("\x8E", 1) + part.name + '\0';
        // Both lengths come before the headers and the data. A text part named t.txt holding "hi"
        // has 1 + 1 + 5 + 1 = 8 header bytes and 2 data bytes, so it begins with 08 02.
        body += uintvar(static_cast<std::uint32_t>(headers.size())) + uintvar(static_cast<std::uint32_t>(part.data.size()));
        body += headers + part.data;
    }
    return pdu.data() + body;
}

// The part type also decides the extension of a part that has no usable name: a text opens as
// Part.txt, a JPEG as Part.jpg.
constexpr unsigned char kText = 0x03;
constexpr unsigned char kJpeg = 0x1E;
constexpr unsigned char kSmil = 0x7D; // sent as a short integer only in these fixtures

// Gives each test a fresh root folder. A message is composed with tmp as its temporary folder and
// opened again with tmp2 or in, so media found after opening must have come out of the saved file
// and not from the folder it was composed in.
class MessageFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without its folders.
        ASSERT_TRUE(m_root.isValid());
        for (const char* folder : {"tmp", "tmp2", "in", "out"})
            ASSERT_TRUE(QDir(m_root.path()).mkdir(QString::fromLatin1(folder)));
    }

    QString path(const QString& relative) const { return QDir(m_root.path()).filePath(relative); }
    // Keeps the trailing slash, because the tests append file names to it directly.
    QString temp() const { return path(QStringLiteral("tmp/")); }

    // A message of three pages with a picture shown twice, a sound, two texts and the recipients
    // and subject a user would type.
    void composeSample(CMMSController& document, FakeWindows& windows)
    {
        // The media are written before OnNewDocument and used after it, so starting a message must
        // leave files in the temporary folder alone.
        writeFile(temp() + u"photo.JPG"_qs, jpegBytes(320, 240));
        writeFile(temp() + u"Text.txt"_qs, "Hello");
        writeFile(temp() + u"Text0.txt"_qs, "Second page");
        writeFile(temp() + u"beep.wav"_qs, wavBytes(1500));
        document.OnNewDocument();
        addPage(document, {{ElementKind::Img, u"photo.JPG"_qs}, {ElementKind::Text, u"Text.txt"_qs}});
        addPage(document, {{ElementKind::Audio, u"beep.wav"_qs}, {ElementKind::Text, u"Text0.txt"_qs}});
        // Names the picture of the first page again: five elements share four files, and a saved
        // message must hold the picture once.
        addPage(document, {{ElementKind::Img, u"photo.JPG"_qs}});
        // The recipients and subject sit in the fake view and not in the document; saving collects
        // them from there. The separators in the first number test the clean-up, the hyphen in the
        // mail address tests that it is left alone.
        windows.fields = ViewMessageFields{{u"+49 (30) 123-45"_qs, u"anna.b-c@example.org"_qs}, {u"0171 555"_qs},
                                           u"Hi there"_qs};
    }

    // Every element's file in `folder` holds the bytes the sample gave it.
    void expectSampleMedia(const CMMSController& document, const QString& folder)
    {
        // The bytes are generated anew for the comparison, which works because the helpers give
        // the same bytes for the same arguments.
        const std::map<QString, QByteArray> expected{{u"photo.JPG"_qs, jpegBytes(320, 240)},
            {u"Text.txt"_qs, "Hello"}, {u"Text0.txt"_qs, "Second page"}, {u"beep.wav"_qs, wavBytes(1500)}};
        for (const auto& [name, bytes] : expected)
            EXPECT_EQ(readFile(QDir(folder).filePath(name)), bytes) << name.toStdString();
        // Also fixes the order of pages and items, which the file contents alone would not show.
        EXPECT_EQ(describePages(document),
                  u"img:photo.JPG text:Text.txt | audio:beep.wav text:Text0.txt | img:photo.JPG"_qs);
    }

    QTemporaryDir m_root;
};

TEST_F(MessageFilesTest, SavedMmsPassesTsharkAndOpensAgainWithEverything)
{
    FakeWindows windows(temp());
    CMMSController document(windows.services());
    composeSample(document, windows);
    const QString target = path(u"out/m.mms"_qs);
    ASSERT_TRUE(document.OnSaveDocument(target)) << windows.shown.join(u',').toStdString();
    // A successful save clears the modified state and makes the target the path of the document.
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.GetPathName(), target);

    // Builds a second file in the temporary folder, which must match the saved one except for the
    // name of its presentation.
    const std::optional<QString> forSending = document.MakeTempMessage();
    ASSERT_TRUE(forSending);
    EXPECT_TRUE(forSending->startsWith(temp() + u"Msg"_qs));

    TsharkCapture tshark(m_root.path());
    // Only the checks on the raw bytes depend on tshark; opening the file again is tested with or
    // without it.
    if (tshark.available()) {
        const QString pcap = tshark.capture({TsharkCapture::packetOfFile(target), TsharkCapture::packetOfFile(*forSending)});
        // The order here is the order of the columns in the expected line.
        const QStringList names{u"mmse.message_type"_qs, u"mmse.mms_version"_qs, u"mmse.to"_qs, u"mmse.cc"_qs,
            u"mmse.subject"_qs, u"wsp.parameter.start"_qs, u"wsp.header.content_location"_qs,
            u"wsp.header.content_id"_qs};
        const QStringList lines = tshark.fields(pcap, names);
        ASSERT_EQ(lines.size(), 2);
        // Columns are separated by | and repeated values by a semicolon. "+49 (30) 123-45" becomes
        // +493012345/TYPE=PLMN, while the hyphen in the mail address stays.
        const QString sent = u"0x80|1.2|+493012345/TYPE=PLMN;anna.b-c@example.org|0171555/TYPE=PLMN|Hi there|"
                             "<pres.smil>|photo.JPG;Text.txt;beep.wav;Text0.txt|\"pres.smil\""_qs;
        EXPECT_EQ(lines[0], sent)
            << "the SMIL part first, one part per distinct src, separators gone from phone numbers only";
        EXPECT_EQ(lines[1], QString(sent).replace(u"pres.smil"_qs, u"Tmp.smil"_qs)) << "the message built for sending";
        const QByteArray problems = tshark.problems(pcap);
        EXPECT_TRUE(problems.isEmpty()) << problems.constData();
    }

    // A second controller with its own folder, so nothing can be taken from the state of the
    // first.
    FakeWindows other(path(u"tmp2"_qs));
    CMMSController reopened(other.services());
    ASSERT_TRUE(reopened.OpenMessage(target, false));
    expectSampleMedia(reopened, path(u"tmp2"_qs));
    EXPECT_EQ(reopened.GetSubject(), u"Hi there"_qs);
    EXPECT_EQ(reopened.GetTitle(), u"Hi there"_qs);
    // GetNextTo moves this index on, so the second call gives the second recipient. The /TYPE=PLMN
    // ending is gone again after opening.
    int index = 0;
    EXPECT_EQ(reopened.GetHeader().GetNextTo(index), u"+493012345"_qs);
    EXPECT_EQ(reopened.GetHeader().GetNextTo(index), u"anna.b-c@example.org"_qs);
    EXPECT_FALSE(reopened.IsReceived()) << "our own message has no From";
    const CElement* sound = reopened.GetBody()->GetAt(1)->GetChildAt(0);
    // 1500 is the length the sample gave the sound; the tolerance leaves room for rounding in the
    // measurement.
    EXPECT_NEAR(sound->GetMediaDuration(), 1500, 50) << "the engines measure the opened media";
    EXPECT_EQ(other.hints.back(), UpdateHint::Opened);
}

TEST_F(MessageFilesTest, PicturesGiveTheThumbnailOfTheirFileWhenAsked)
{
    FakeWindows windows(temp());
    CMMSController document(windows.services());
    composeSample(document, windows);
    const QString target = path(u"out/m.mms"_qs);
    ASSERT_TRUE(document.OnSaveDocument(target));
    FakeWindows other(path(u"tmp2"_qs));
    CMMSController reopened(other.services());
    ASSERT_TRUE(reopened.OpenMessage(target, false));

    QImage expected;
    qint64 bytes = 0;
    QSize size;
    // One reference serves both messages, because tmp and tmp2 hold the same picture bytes. It
    // also supplies the file size that the elements must report.
    ASSERT_TRUE(MakeThumbnail(path(u"tmp2/photo.JPG"_qs), expected, bytes, size));
    for (const CMMSController* message : {&document, &reopened}) {
        // Pages 0 and 2 show the same picture; page 1 is left out because it starts with the
        // sound.
        for (const int page : {0, 2}) {
            SCOPED_TRACE(page);
            const CElement* picture = message->GetBody()->GetAt(page)->GetChildAt(0);
            EXPECT_EQ(picture->GetSize(), QSize(320, 240));
            EXPECT_EQ(picture->GetMediaSize(), bytes);
            EXPECT_EQ(picture->GetThumbnail(), expected) << "the thumbnail of the picture's file";
        }
    }
}

TEST_F(MessageFilesTest, SavedSmilPassesTheDtdAndKeepsItsMediaBeside)
{
    FakeWindows windows(temp());
    CMMSController document(windows.services());
    composeSample(document, windows);
    // Another file of the same name stays as it is; the presentation names a new copy.
    writeFile(path(u"out/photo.JPG"_qs), "someone else's picture");
    const QString target = path(u"out/show.SMIL"_qs);
    ASSERT_TRUE(document.OnSaveDocument(target));
    testsupport::ExpectValidAgainstSmilDtd(target);
    EXPECT_EQ(readFile(path(u"out/photo.JPG"_qs)), QByteArray("someone else's picture"));
    // The number goes before the extension: photo.JPG is taken, so the copy becomes photo0.JPG.
    EXPECT_EQ(readFile(path(u"out/photo0.JPG"_qs)), jpegBytes(320, 240));
    // Only the written presentation refers to photo0.JPG. The open document must keep naming the
    // file in its own temporary folder.
    EXPECT_EQ(describePages(document).count(u"photo.JPG"_qs), 2) << "the model keeps its own files";
    // The title is the file name without its extension here, whereas the message saved as .mms is
    // titled by its subject.
    EXPECT_EQ(document.GetTitle(), u"show"_qs);

    FakeWindows other(path(u"tmp2"_qs));
    CMMSController reopened(other.services());
    ASSERT_TRUE(reopened.OpenMessage(target, false));
    // The renamed picture shows up on both pages that use it, so one copy served both references.
    EXPECT_EQ(describePages(reopened),
              u"img:photo0.JPG text:Text.txt | audio:beep.wav text:Text0.txt | img:photo0.JPG"_qs);
    EXPECT_EQ(readFile(path(u"tmp2/photo0.JPG"_qs)), jpegBytes(320, 240)) << "media copied into the temporary folder";
    EXPECT_EQ(readFile(path(u"tmp2/Text0.txt"_qs)), QByteArray("Second page"));
    EXPECT_FALSE(reopened.IsReceived());

    // Saved again as .mms and opened: still the same pages and bytes.
    ASSERT_TRUE(reopened.OnSaveDocument(path(u"out/again.mms"_qs)));
    // The in folder is still empty in this test and serves as a third temporary folder.
    FakeWindows third(path(u"in"_qs));
    CMMSController last(third.services());
    ASSERT_TRUE(last.OpenMessage(path(u"out/again.mms"_qs), false));
    EXPECT_EQ(describePages(last), describePages(reopened));
    EXPECT_EQ(readFile(path(u"in/beep.wav"_qs)), wavBytes(1500));
}

TEST_F(MessageFilesTest, SavePathChoosesTheFormat)
{
    // Only the known SMIL extensions select SMIL, in either case of letters. Anything else is
    // saved as a message, and .mms is added unless it is already there: a.txt becomes a.txt.mms
    // and does not replace its extension.
    const struct {
        const char* given;
        const char* written;
        bool smil;
    } rows[] = {
        {"a.txt", "a.txt.mms", false}, {"b", "b.mms", false}, {"c.mms", "c.mms", false},
        {"D.SMIL", "D.SMIL", true},    {"e.smi", "e.smi", true},
    };
    FakeWindows windows(temp());
    CMMSController document(windows.services());
    composeSample(document, windows);
    // One document is saved five times in a row, so the format must follow the name given now and
    // not the save before.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given);
        ASSERT_TRUE(document.OnSaveDocument(path(u"out/"_qs + QString::fromLatin1(row.given))));
        const QString written = path(u"out/"_qs + QString::fromLatin1(row.written));
        EXPECT_EQ(document.GetPathName(), written);
        const QByteArray bytes = readFile(written);
        // Compared in both directions: a SMIL row must begin as XML and a message row must not.
        EXPECT_EQ(row.smil, bytes.startsWith("<smil") || bytes.startsWith("<?xml"));
        // The same two bytes that foreignMessage writes first.
        EXPECT_EQ(!row.smil, bytes.startsWith("\x8C\x80"));
    }
}

TEST_F(MessageFilesTest, ForeignMessagesRecoverWhatTheyCarry)
{
    // Shared by two rows: in one the message has no part for evil.txt, so the text is dropped from
    // the page; in the other the part arrives under a hostile name and must still be matched.
    const QByteArray smilSrcs = "<smil><body><par dur=\"2000ms\"><img src=\"x.jpg\" region=\"Image\"/>"
                                "<text src=\"evil.txt\" region=\"Text\"/></par></body></smil>";
    const QByteArray picture = jpegBytes(40, 30);
    // Pages are written as describePages gives them, with " | " between pages. Parts that the SMIL
    // does not mention follow on pages of their own, and without SMIL each part gets a page. A
    // cid: reference is matched to the Content-ID without its brackets, and the extension comes
    // from the part type.
    const struct Row {
        const char* name;
        QByteArray file;
        const char* pages;
        // In the last row ../../evil.txt is cut to evil.txt, which the planted link already
        // occupies, so it becomes evil0.txt. "dir/" and ".." leave no name and give Part.jpg and
        // Part.txt, and the second x.jpg becomes x0.jpg.
        std::map<QString, QByteArray> media;
    } rows[] = {
        {"unnamed parts",
            foreignMessage({{kSmil, "s.smil", {}, "<smil><body><par dur=\"2000ms\"><text src=\"t.txt\" region=\"Text\"/>"
                                                  "</par></body></smil>"},
                            {kText, "t.txt", {}, "named"}, {kJpeg, {}, {}, picture}}),
            "text:t.txt | img:Part.jpg", {{u"t.txt"_qs, "named"}, {u"Part.jpg"_qs, picture}}},
        {"parts named by Content-ID and cid: references",
            foreignMessage({{kSmil, {}, {}, "<smil><body><par dur=\"2000ms\"><img src=\"cid:img1@x\" region=\"Image\"/>"
                                            "<text src=\"cid:t1@x\" region=\"Text\"/></par></body></smil>"},
                            {kJpeg, {}, "<img1@x>", picture}, {kText, {}, "<t1@x>", "by id"}}),
            "img:img1@x.jpg text:t1@x.txt", {{u"img1@x.jpg"_qs, picture}, {u"t1@x.txt"_qs, "by id"}}},
        {"no SMIL part",
            foreignMessage({{kText, "t.txt", {}, "alone"}, {kJpeg, "p.jpg", {}, picture}}),
            "text:t.txt | img:p.jpg", {{u"t.txt"_qs, "alone"}, {u"p.jpg"_qs, picture}}},
        {"SMIL naming a missing part",
            foreignMessage({{kSmil, "s.smil", {}, smilSrcs}, {kJpeg, "x.jpg", {}, picture}}),
            "img:x.jpg", {{u"x.jpg"_qs, picture}}},
        {"hostile and clashing names",
            foreignMessage({{kSmil, "s.smil", {}, smilSrcs}, {kText, "../../evil.txt", {}, "evil"},
                            {kJpeg, "x.jpg", {}, picture}, {kJpeg, "dir/", {}, picture}, {kText, "..", {}, "dots"},
                            {kJpeg, "x.jpg", {}, "second x"}}),
            "img:x.jpg text:evil0.txt | img:Part.jpg | text:Part.txt | img:x0.jpg",
            {{u"evil0.txt"_qs, "evil"}, {u"x.jpg"_qs, picture}, {u"Part.jpg"_qs, picture}, {u"Part.txt"_qs, "dots"},
             {u"x0.jpg"_qs, "second x"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A root for each row, so name clashes stem from the row itself and the listing below has
        // no strangers in it.
        QTemporaryDir root;
        const QDir dir(root.path());
        dir.mkdir(u"tmp"_qs);
        dir.mkdir(u"tmp2"_qs);
        // A link planted in the temporary folder is never written through.
        writeFile(dir.filePath(u"outside.txt"_qs), "keep");
        // Must be in place before the message is opened, or evil.txt would be free and the
        // expected evil0.txt would not appear.
        ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath(u"outside.txt"_qs)).constData(),
                            QFile::encodeName(dir.filePath(u"tmp/evil.txt"_qs)).constData()), 0);
        const QString source = dir.filePath(u"foreign.mms"_qs);
        writeFile(source, row.file);

        FakeWindows windows(dir.filePath(u"tmp"_qs));
        CMMSController document(windows.services());
        ASSERT_TRUE(document.OpenMessage(source, false)) << windows.shown.join(u',').toStdString();
        EXPECT_EQ(describePages(document), QString::fromLatin1(row.pages));
        for (const auto& [name, bytes] : row.media)
            EXPECT_EQ(readFile(dir.filePath(u"tmp/"_qs + name)), bytes) << name.toStdString();
        EXPECT_EQ(readFile(dir.filePath(u"outside.txt"_qs)), QByteArray("keep")) << "written through a link";
        QStringList outside;
        // Lists only the top level; QDir::System includes special entries that would otherwise be
        // skipped.
        for (QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System); it.hasNext();)
            outside.append(QFileInfo(it.next()).fileName());
        // The iterator promises no order, so the names are sorted before the comparison.
        outside.sort();
        EXPECT_EQ(outside, QStringList({u"foreign.mms"_qs, u"outside.txt"_qs, u"tmp"_qs, u"tmp2"_qs}))
            << "nothing written outside the temporary folder";
        EXPECT_EQ(document.GetSubject(), u"Foreign"_qs);

        // The main view shows what was opened and gives it back to the build.
        windows.fields = ViewMessageFields{{u"+4930123"_qs}, {}, document.GetSubject()};
        // Created only after the listing, which expects exactly four entries.
        const QString saved = dir.filePath(u"saved.mms"_qs);
        ASSERT_TRUE(document.OnSaveDocument(saved)) << windows.shown.join(u',').toStdString();
        // The cleaned names must survive a save: the same pages and bytes are expected although
        // tmp2 has no link and no clash to avoid.
        FakeWindows again(dir.filePath(u"tmp2"_qs));
        CMMSController reopened(again.services());
        ASSERT_TRUE(reopened.OpenMessage(saved, false));
        EXPECT_EQ(describePages(reopened), QString::fromLatin1(row.pages));
        for (const auto& [name, bytes] : row.media)
            EXPECT_EQ(readFile(dir.filePath(u"tmp2/"_qs + name)), bytes) << name.toStdString();
        EXPECT_EQ(reopened.GetSubject(), u"Foreign"_qs);
        int index = 0;
        EXPECT_EQ(reopened.GetHeader().GetNextTo(index), u"+4930123"_qs);
    }
}

TEST_F(MessageFilesTest, SmilSourcesAreFilesBesideThePresentationOnly)
{
    // The file really exists and is named by a relative and by an absolute path, so the empty
    // pages cannot be explained by a missing file.
    writeFile(path(u"secret.txt"_qs), "not part of it");
    writeFile(path(u"in/near.txt"_qs), "beside");
    writeFile(path(u"in/s.smil"_qs),
              "<smil><body><par dur=\"1000ms\"><text src=\"../secret.txt\" region=\"Text\"/></par>"
              "<par dur=\"1000ms\"><text src=\"" + QFile::encodeName(path(u"secret.txt"_qs)) + "\" region=\"Text\"/>"
              "</par><par dur=\"1000ms\"><text src=\"near.txt\" region=\"Text\"/></par></body></smil>");
    FakeWindows windows(temp());
    CMMSController document(windows.services());
    ASSERT_TRUE(document.OpenMessage(path(u"in/s.smil"_qs), false));
    // The two pages stay in the presentation but lose their text, which gives the empty entries
    // before the bars.
    EXPECT_EQ(describePages(document), u" |  | text:near.txt"_qs) << "paths that lead elsewhere are not followed";
    EXPECT_EQ(QDir(temp()).entryList(QDir::Files), QStringList{u"near.txt"_qs});
    EXPECT_EQ(document.GetBody()->GetAt(2)->GetChildAt(0)->GetText(), u"beside"_qs);
}

TEST_F(MessageFilesTest, OpenedMessageWithFromIsReceivedUntilASmilIsOpened)
{
    // The sender passed to foreignMessage adds the From header that makes the message count as
    // received.
    writeFile(path(u"in/r.mms"_qs), foreignMessage({{kText, "t.txt", {}, "hi"}}, "+4917/TYPE=PLMN"));
    writeFile(path(u"in/s.smil"_qs), "<smil><body><par dur=\"1000ms\"/></body></smil>");
    FakeWindows windows(temp());
    CMMSController document(windows.services());
    document.OnNewDocument();
    ASSERT_TRUE(document.OpenMessage(path(u"in/r.mms"_qs), false));
    EXPECT_TRUE(document.IsReceived());
    // Opened in the same controller on purpose: the header of the message before must not live on
    // in the presentation.
    ASSERT_TRUE(document.OpenMessage(path(u"in/s.smil"_qs), false));
    EXPECT_FALSE(document.IsReceived());
    EXPECT_EQ(document.GetTitle(), u"s"_qs);
}

TEST_F(MessageFilesTest, FailedOpensLeaveANewMessage)
{
    writeFile(path(u"in/broken.mms"_qs), "not a message");
    writeFile(path(u"in/broken.smil"_qs), "<smil><body>");
    writeFile(path(u"in/notes.doc"_qs), "anything");
    // A file that cannot be parsed and one that cannot be found give different messages. An
    // unknown extension is no error: the open succeeds without a message, the presentation is
    // empty and the path is kept.
    const struct {
        const char* file;
        bool opens;
        const char* shown; // null: nothing
    } rows[] = {
        {"in/broken.mms", false, "61360"},
        {"in/broken.smil", false, "61360"},
        {"in/missing.mms", false, "61258:"},
        {"in/notes.doc", true, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        FakeWindows windows(temp());
        CMMSController document(windows.services());
        document.OnNewDocument();
        writeFile(temp() + u"Text.txt"_qs, "x");
        // Puts a page into the document first, so that the count of 0 shows the open really
        // emptied it.
        addPage(document, {{ElementKind::Text, u"Text.txt"_qs}});
        const QString file = path(QString::fromLatin1(row.file));
        EXPECT_EQ(document.OpenMessage(file, false), row.opens);
        EXPECT_EQ(document.GetBody()->GetCount(), 0) << "an empty presentation either way";
        if (row.shown) {
            ASSERT_EQ(windows.shown.size(), 1);
            // Only the start is compared, because the message number may be followed by a detail
            // such as the file path.
            EXPECT_TRUE(windows.shown[0].startsWith(QString::fromLatin1(row.shown))) << windows.shown[0].toStdString();
            EXPECT_EQ(windows.hints.back(), UpdateHint::NewMessage);
            // After a failed open the document has no path, so it is not tied to the file it could
            // not read.
            EXPECT_TRUE(document.GetPathName().isEmpty());
        } else {
            EXPECT_TRUE(windows.shown.isEmpty());
            EXPECT_EQ(document.GetPathName(), file);
        }
    }
}

TEST_F(MessageFilesTest, PhoneFolderWithoutPhoneLeavesTheDocumentAlone)
{
    FakeWindows windows(temp());
    windows.phoneFolder = u"/phone/"_qs;
    CMMSController document(windows.services());
    document.OnNewDocument();
    writeFile(temp() + u"Text.txt"_qs, "x");
    addPage(document, {{ElementKind::Text, u"Text.txt"_qs}});
    // The path lies under phoneFolder. Unlike the other failed opens, this one must leave the
    // document untouched, and its single page is still there afterwards.
    EXPECT_FALSE(document.OpenMessage(u"/phone/inbox/1.mms"_qs, false));
    EXPECT_EQ(windows.shown, QStringList{u"61258:/phone/inbox/1.mms"_qs});
    EXPECT_EQ(document.GetBody()->GetCount(), 1);
}

TEST_F(MessageFilesTest, UnreadableMediaFailsTheBuildAndThePhoneIsNotWritten)
{
    writeFile(path(u"in/item.mms"_qs), foreignMessage({{kText, "t.txt", {}, "from the phone"}}));
    FakeWindows windows(temp());
    CMMSController document(windows.services());
    // Set before the open; the true passed there makes the document count as coming from the
    // phone.
    document.SetPhoneItem({{1, 2, 3, 4, 5, 6, 7, 8}, 4});
    ASSERT_TRUE(document.OpenMessage(path(u"in/item.mms"_qs), true));
    EXPECT_TRUE(document.IsFromPhone());
    EXPECT_TRUE(windows.recent.isEmpty()) << "a phone item is not a recent file";

    // Takes away the file behind the text element, so the build finds an element without content.
    // The save must then fail before any target exists.
    ASSERT_TRUE(QFile::remove(temp() + u"t.txt"_qs));
    const QString target = path(u"out/item.mms"_qs);
    EXPECT_FALSE(document.OnSaveDocument(target));
    EXPECT_FALSE(QFile::exists(target));
    ASSERT_EQ(windows.shown.size(), 1);
    EXPECT_TRUE(windows.shown[0].startsWith(u"61258:"_qs)) << windows.shown[0].toStdString();
    EXPECT_TRUE(windows.phoneSaves.isEmpty()) << "only a complete file goes to the phone";

    // The same document is saved again after the file is back, so the earlier failure must not
    // stick.
    writeFile(temp() + u"t.txt"_qs, "mended");
    EXPECT_TRUE(document.OnSaveDocument(target));
    EXPECT_EQ(windows.phoneSaves, QStringList{target});

    // Starting a new message must cut the tie to the phone item. The text file is still in the
    // temporary folder and is used again.
    document.OnNewDocument();
    addPage(document, {{ElementKind::Text, u"t.txt"_qs}});
    EXPECT_TRUE(document.OnSaveDocument(path(u"out/new.mms"_qs)));
    EXPECT_EQ(windows.phoneSaves.size(), 1) << "a new message never replaces the phone item";
}

// A save that fails part-way leaves the previous file as it was and says why.
class FailedSaveTest : public MessageFilesTest {
protected:
    void SetUp() override
    {
        // Runs first because the target lies in the out folder that it creates.
        MessageFilesTest::SetUp();
        m_target = path(u"out/m.mms"_qs);
        writeFile(m_target, "the previous message");
    }

    QString m_target;
};

TEST_F(FailedSaveTest, FileSizeLimitReportsAFullDisk)
{
    FakeWindows windows(temp());
    CMMSController document(windows.services());
    composeSample(document, windows);
    const QString probe = path(u"out/probe.mms"_qs);
    // An unrestricted save measures the full size; the limit is set 100 bytes lower, so the write
    // breaks off near its end.
    ASSERT_TRUE(document.OnSaveDocument(probe));
    const rlimit limit{static_cast<rlim_t>(QFileInfo(probe).size() - 100), RLIM_INFINITY};
    ASSERT_GT(limit.rlim_cur, 2000u) << "room for the presentation, not for the message";
    // The limit applies to a whole process, so the failing save runs in a child that has its own
    // copy of the document and the windows.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Test macros in the child would not reach the parent, so the result travels in the exit code.
    // _exit skips destructors, which would otherwise delete the temporary folder while the parent
    // still needs it.
    if (child == 0) {
        // The write fails with EFBIG instead of a signal.
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
        const bool saved = document.OnSaveDocument(m_target);
        ::_exit(saved ? 1 : windows.shown == QStringList{u"61254"_qs} ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no usable exit code, so this is settled before the code is
    // read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as saved, 2: not reported as a full disk";
    EXPECT_EQ(readFile(m_target), QByteArray("the previous message"));
}

TEST_F(FailedSaveTest, ReadOnlyFolderReportsAccessDenied)
{
    // The permission bits do not stop root, so the save would succeed there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    FakeWindows windows(temp());
    CMMSController document(windows.services());
    composeSample(document, windows);
    // Without the write right no file can be created or replaced in the folder, though the
    // existing target can still be read. Only the folder changes, so the failure comes from the
    // save needing a new entry there and not from the old file.
    QFile::setPermissions(path(u"out"_qs), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(document.OnSaveDocument(m_target));
    // Put back before the checks, so that a failing one cannot leave behind a folder that the
    // clean-up is unable to empty.
    QFile::setPermissions(path(u"out"_qs), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(readFile(m_target), QByteArray("the previous message"));
    ASSERT_EQ(windows.shown.size(), 1);
    // The message names the file without its folder.
    EXPECT_EQ(windows.shown[0], u"61257:m.mms"_qs);
    EXPECT_TRUE(document.IsModified()) << "a failed save keeps the modified state";
}

} // namespace
