// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/mms/MMSCodec2.h"

#include "SampleMessage.h"
#include "message/mms/ContentTypes.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


#include <cerrno>

namespace {

using mmstest::bytes;
using mmstest::makePart;

// Checks the MMS codec by writing messages to disk and reading them back, either against exact
// expected bytes or against the header and parts that went in. The tests share a fixture with a
// temporary folder, and small helpers move raw bytes in and out of it. Hand-made byte sequences
// exercise the failure codes and the tolerance of the reader. The last tests provoke failing
// writes and check that an existing target keeps its content and that the folder holds no extra
// file.
QByteArray readAll(const QString& path)
{
    // A file that cannot be opened gives the same empty array as an empty file, so a comparison
    // with expected content fails in both cases.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Must return void, because the ASSERT macros leave the function with a plain return. A failure
// here ends only this helper; the calling test is marked failed but runs on.
void writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
}

// GoogleTest builds a new fixture for each test, so every test starts with its own empty folder,
// which QTemporaryDir removes at the end.
class MMSCodec2Test : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Writes to the fixed name out.mms, so each call replaces the file of the call before. A test
    // may read that file again afterwards and gets the last message written. EXPECT is used
    // because ASSERT cannot leave a function that returns a value.
    QByteArray written(const CMMSHeader& header, const CMultipartContainer& container)
    {
        CMMSCodec2 codec;
        EXPECT_EQ(codec.WriteFile(path("out.mms"), header, container), CodecResult::Success);
        return readAll(path("out.mms"));
    }

    QByteArray written(const CMMSHeader& header) { return written(header, CMultipartContainer()); }

    QTemporaryDir m_dir;
};

// Has no From, recipients or subject, so a test sees only the optional fields it adds itself. The
// start id is set because it is written as a parameter of the content type and counts in that
// field's length.
CMMSHeader plainHeader()
{
    CMMSHeader header;
    header.SetMessageType(CMMSHeader::kMessageTypeSendReq);
    header.SetMmsVersion(CMMSHeader::kMmsVersion12);
    header.SetTransactionId("42");
    header.SetRelatedStart("<a.smil>");
    return header;
}

// Pins the order of the fields: To was added last, yet it is expected before the subject.
TEST_F(MMSCodec2Test, WritesTheFieldsInTheirOrder)
{
    CMMSHeader header = plainHeader();
    header.SetFrom(u"+123"_qs);
    header.SetSubject(u"abc"_qs);
    header.AddTo(u"+1"_qs);
    CMultipartContainer container;
    container.Add(makePart(kContentTypeSmil, "a.smil", "<smil/>"));
    container.Add(makePart(kContentTypeImageJpeg, "p.jpg", bytes({0xFF, 0xD8})));
    const QByteArray file = written(header, container);
    // The explicit sizes take the terminating NUL into the array, as in 15 for the 14 characters
    // of "+123/TYPE=PLMN". Length bytes count what follows them: 0x10 is one token byte plus these
    // 15, and 0x1D is 1 + 1 + 9 + 1 + 17 for the content type. In the picture part, 0x10 is the 9
    // bytes of its type header plus the 7 of its location.
    const QByteArray expected = bytes({0x8C, 0x80, 0x98, '4', '2', 0x00, 0x8D, 0x92, 0x89, 0x10, 0x80})
        + QByteArray("+123/TYPE=PLMN", 15) + bytes({0x97}) + QByteArray("+1/TYPE=PLMN", 13) + bytes({0x96})
        + QByteArray("abc", 4) + bytes({0x84, 0x1D, 0xB3, 0x8A}) + QByteArray("<a.smil>", 9) + bytes({0x89})
        + QByteArray("application/smil", 17)
        // two parts; SMIL: header length 0x1C + 9, data 7
        + bytes({0x02, 0x25, 0x07, 0x1B}) + QByteArray("application/smil", 17) + bytes({0x81, 0xEA, 0x85})
        + QByteArray("a.smil", 7) + bytes({0xC0, '"'}) + QByteArray("a.smil", 7) + QByteArray("<smil/>")
        + bytes({0x10, 0x02, 0x08, 0x9E, 0x85}) + QByteArray("p.jpg", 6) + bytes({0x8E}) + QByteArray("p.jpg", 6)
        + bytes({0xFF, 0xD8});
    EXPECT_EQ(file.toHex(' '), expected.toHex(' '));
}

// A value length up to 30 fits in one byte. From 31 on, the byte 0x1F comes first and the length
// follows it, so the cases below sit exactly on that border.
TEST_F(MMSCodec2Test, AddressAndContentTypeLengthForms)
{
    CMMSHeader noFrom = plainHeader();
    // Without a sender, the From field still appears, with length 1 and a single token. The 0x84
    // of the content type follows directly because there are no recipients and no subject.
    EXPECT_TRUE(written(noFrom).contains(bytes({0x8D, 0x92, 0x89, 0x01, 0x81, 0x84}))) << "insert-address token";

    CMMSHeader mail = plainHeader();
    mail.AddTo(u"a@b.c"_qs);
    // An address with an @ is written without the /TYPE=PLMN suffix that phone numbers get.
    EXPECT_TRUE(written(mail).contains(bytes({0x97, 'a', '@', 'b', '.', 'c', 0x00, 0x84})));

    CMMSHeader longStart = plainHeader();
    longStart.SetRelatedStart("<0123456>."); // 10 characters
    // The start id takes 11 bytes with its NUL, so the length is 1 + 1 + 11 + 1 + 17 = 31. The
    // first 0x1F announces a separate length, the second is that length.
    EXPECT_TRUE(written(longStart).contains(bytes({0x84, 0x1F, 0x1F, 0xB3, 0x8A, '<'})));

    CMMSHeader longFrom = plainHeader();
    longFrom.SetFrom(u"+491701234567890123"_qs); // 30 bytes with the suffix and NUL
    const QByteArray file = written(longFrom);
    // One token byte and the 30 bytes of the address make 31, the first length that needs the long
    // form.
    EXPECT_TRUE(file.contains(bytes({0x89, 0x1F, 0x1F, 0x80, '+', '4'})));
    CMMSCodec2 reader;
    // Reads the file that the last call of written() left, to show that the reader understands the
    // long form and takes the suffix off again.
    EXPECT_EQ(reader.ReadFile(path("out.mms")), CodecResult::Success);
    EXPECT_EQ(reader.GetHeader().GetFrom(), u"+491701234567890123"_qs);
}

// A separate codec reads the file, so nothing the writer holds in memory can hide a field missing
// from the file.
TEST_F(MMSCodec2Test, WriteThenReadGivesTheSameMessage)
{
    const CMMSHeader header = mmstest::sampleHeader();
    CMultipartContainer container;
    mmstest::addSampleParts(container);
    CMMSCodec2 writer;
    ASSERT_EQ(writer.WriteFile(path("m.mms"), header, container), CodecResult::Success);

    CMMSCodec2 reader;
    ASSERT_EQ(reader.ReadFile(path("m.mms")), CodecResult::Success);
    const CMMSHeader& back = reader.GetHeader();
    EXPECT_EQ(back.GetMessageType(), 0x80);
    EXPECT_EQ(back.GetMmsVersion(), 0x92);
    EXPECT_EQ(back.GetTransactionId(), header.GetTransactionId());
    EXPECT_EQ(back.GetFrom(), header.GetFrom());
    EXPECT_EQ(back.GetSubject(), header.GetSubject());
    // The sample header never sets this value; it comes from the content type field of the file.
    EXPECT_EQ(back.GetContentType(), 0xB3);
    EXPECT_EQ(back.GetRelatedStart(), QByteArray("<Msg1.smil>"));
    EXPECT_EQ(back.GetRelatedType(), QByteArray("application/smil"));
    // The same check runs for the three recipient lists through member pointers. Each side needs
    // its own running index, since the getter advances the one it is given.
    for (auto next : {&CMMSHeader::GetNextTo, &CMMSHeader::GetNextCc, &CMMSHeader::GetNextBcc}) {
        int original = 0;
        int read = 0;
        while (const auto address = (header.*next)(original))
            EXPECT_EQ((back.*next)(read), address);
        // The loop ends with the original list, so this call is what catches surplus addresses in
        // the message read back.
        EXPECT_EQ((back.*next)(read), std::nullopt);
    }

    ASSERT_EQ(reader.GetContainer().GetCount(), container.GetCount());
    int original = 0;
    int read = 0;
    while (const CMultipartFile* part = container.GetNext(original)) {
        const CMultipartFile* readPart = reader.GetContainer().GetNext(read);
        SCOPED_TRACE(part->GetName().constData());
        // Must stop the test here, because the checks below dereference the pointer.
        ASSERT_NE(readPart, nullptr);
        EXPECT_EQ(readPart->GetContentTypeCode(), part->GetContentTypeCode());
        EXPECT_EQ(readPart->GetMimeType(), part->GetMimeType());
        EXPECT_EQ(readPart->GetData(), part->GetData());
        // A SMIL part is written with a Content-ID made from its name instead of a
        // Content-Location. The id therefore carries the name, and the name itself has to come
        // back from the content type's parameter.
        if (part->GetContentTypeCode() == kContentTypeSmil) {
            EXPECT_EQ(readPart->GetContentId(), part->GetName());
            EXPECT_EQ(readPart->GetName(), part->GetName()) << "from the Name parameter";
            EXPECT_EQ(readPart->GetCharset(), 65001u);
        } else {
            EXPECT_EQ(readPart->GetName(), part->GetName());
        }
    }
}

// A read message may carry texts that start with a control character or a high byte (found by
// fuzzing: such a subject or transaction id was written as a plain text string, which reads back
// as a length or a number, and the saved message could not be read again).
TEST_F(MMSCodec2Test, TextsStartingWithAControlCharacterReadBack)
{
    // The first bytes cover the ranges a reader may mistake for something else: 0x01, 0x12 and
    // 0x14 look like short lengths, 0x1F announces a length, and 0xC3 has the high bit of a
    // number. The last row starts with a space, the lowest character that is plain text.
    const std::pair<QString, QByteArray> rows[] = {
        {u"\x14\x14 subject"_qs, "\x12"},
        {u"\x01"_qs, "\x01id"},
        {u"\x1F\u00e9t\u00e9"_qs, "\xC3\xA9t\xC3\xA9"},
        {u" plain"_qs, "42"},
    };
    for (const auto& [subject, transactionId] : rows) {
        SCOPED_TRACE(subject.toStdString());
        CMMSHeader header = mmstest::sampleHeader();
        header.SetSubject(subject);
        header.SetTransactionId(transactionId);
        header.SetFrom(u"\x14+49"_qs);
        CMMSCodec2 writer;
        ASSERT_EQ(writer.WriteFile(path("m.mms"), header, CMultipartContainer()), CodecResult::Success);
        CMMSCodec2 reader;
        ASSERT_EQ(reader.ReadFile(path("m.mms")), CodecResult::Success);
        EXPECT_EQ(reader.GetHeader().GetSubject(), subject);
        EXPECT_EQ(reader.GetHeader().GetTransactionId(), transactionId);
        EXPECT_EQ(reader.GetHeader().GetFrom(), header.GetFrom());
    }
}

// Ownership of the header goes to the caller, and the codec stays usable: GetHeader() must then
// answer with an empty header, not with the detached one.
TEST_F(MMSCodec2Test, DetachHandsOverTheHeader)
{
    CMMSCodec2 codec;
    codec.GetHeader().SetSubject(u"mine"_qs);
    const std::unique_ptr<CMMSHeader> header = codec.DetachHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetSubject(), u"mine"_qs);
    EXPECT_TRUE(codec.GetHeader().GetSubject().isEmpty());
}

// Each file breaks one rule, so that the result can be traced to a single cause.
TEST_F(MMSCodec2Test, ReadFailuresGiveTheirCodes)
{
    writeAll(path("empty.mms"), {});
    // The version field stands before the message type, which must come first.
    writeAll(path("nottype.mms"), bytes({0x8D, 0x92, 0x8C, 0x80, 0x84, 0xA3, 0x00}));
    // The fields are well formed, but the data ends without a content type.
    writeAll(path("nocontenttype.mms"), bytes({0x8C, 0x80, 0x98, 'x', 0x00, 0x8D, 0x92}));
    // After the part count 1 come the header length 1 and the data length 0. A part without data
    // is refused although its type byte is present.
    writeAll(path("zerodata.mms"), bytes({0x8C, 0x80, 0x84, 0xA3, 0x01, 0x01, 0x00, 0x9E}));
    // The part promises 5 data bytes and only one follows.
    writeAll(path("partpastend.mms"), bytes({0x8C, 0x80, 0x84, 0xA3, 0x01, 0x01, 0x05, 0x9E, 'a'}));
    // The part's headers are 2 bytes long, but the first of them claims a content type of 5 bytes,
    // which would reach beyond them.
    writeAll(path("typepastheaders.mms"), bytes({0x8C, 0x80, 0x84, 0xA3, 0x01, 0x02, 0x01, 0x05, 0x9E, 0x85, 'z'}));
    const struct {
        const char* file;
        CodecResult result;
    } rows[] = {
        {"", CodecResult::NoPath},
        {"missing.mms", CodecResult::OpenFailed},
        {"empty.mms", CodecResult::EmptyFile},
        {"nottype.mms", CodecResult::BadHeader},
        {"nocontenttype.mms", CodecResult::BadHeader},
        {"zerodata.mms", CodecResult::BadPart},
        {"partpastend.mms", CodecResult::BadPart},
        {"typepastheaders.mms", CodecResult::BadPart},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        CMMSCodec2 codec;
        // The empty name stands for no path at all. Passed through path() it would become a path
        // in the temporary folder and give another result.
        EXPECT_EQ(codec.ReadFile(*row.file ? path(row.file) : QString()), row.result);
    }
}

// The reader accepts a message that ends before the promised number of parts and keeps those it
// found. GetCount() then gives the parts read, not the number in the file.
TEST_F(MMSCodec2Test, PartWithShortTypeAndLocationAndTooHighCount)
{
    // Three parts promised, one present; the part's type is the short integer 0x9E.
    const QByteArray file = bytes({0x8C, 0x84, 0x84, 0xA3, 0x03, 0x0A, 0x02, 0x9E, 0x8E}) + QByteArray("pic.jpg", 8)
        + bytes({0xFF, 0xD8});
    CMMSCodec2 codec;
    EXPECT_EQ(codec.ReadData(file), CodecResult::Success);
    ASSERT_EQ(codec.GetContainer().GetCount(), 1);
    int index = 0;
    const CMultipartFile* part = codec.GetContainer().GetNext(index);
    // A short integer carries its value in the low seven bits, so 0x9E becomes 0x1E.
    EXPECT_EQ(part->GetContentTypeCode(), 0x1E);
    // The type has no name parameter here, so the name comes from the Content-Location, introduced
    // by 0x8E.
    EXPECT_EQ(part->GetName(), QByteArray("pic.jpg"));
    EXPECT_EQ(part->GetData(), bytes({0xFF, 0xD8}));
}

TEST_F(MMSCodec2Test, ReadOnlyTargetIsLeftAlone)
{
    writeAll(path("locked.mms"), "keep");
    // The owner may still read, which the check of the content at the end needs.
    QFile::setPermissions(path("locked.mms"), QFileDevice::ReadOwner);
    CMMSCodec2 codec;
    EXPECT_EQ(codec.WriteFile(path("locked.mms"), plainHeader(), CMultipartContainer()), CodecResult::ReadOnlyTarget);
    EXPECT_EQ(readAll(path("locked.mms")), QByteArray("keep"));
}

TEST_F(MMSCodec2Test, FailedWriteKeepsTheExistingFileAndLeavesNothingBehind)
{
    CMMSCodec2 codec;
    EXPECT_EQ(codec.WriteFile(QString(), plainHeader(), CMultipartContainer()), CodecResult::NoPath);
    // A missing folder is reported as CreateFailed; the codec does not create folders on the way.
    EXPECT_EQ(codec.WriteFile(path("no/such/folder/x.mms"), plainHeader(), CMultipartContainer()),
        CodecResult::CreateFailed);

    writeAll(path("old.mms"), "previous message");
    CMultipartContainer container;
    container.Add(makePart(kContentTypeSmil, "a.smil", "<smil/>"));
    ASSERT_EQ(codec.WriteFile(path("old.mms"), plainHeader(), container), CodecResult::Success);
    // The new message replaces the old content from the first byte.
    EXPECT_TRUE(readAll(path("old.mms")).startsWith(bytes({0x8C, 0x80})));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 1) << "a temporary file was left behind";
}

TEST_F(MMSCodec2Test, WriteErrorGivesTheSystemErrorAndKeepsTheOldFile)
{
    // A large part fails in its own write; a small message only when the buffer is flushed at the end.
    for (const int partSize : {64 * 1024, 8 * 1024}) {
        SCOPED_TRACE(partSize);
        // Written anew in each round and before the limit applies, so that the setup itself cannot
        // fail.
        writeAll(path("old.mms"), "previous message");
        CMultipartContainer container;
        container.Add(makePart(kContentTypeImageJpeg, "big.jpg", QByteArray(partSize, 'j')));

        CodecResult result = CodecResult::Success;
        {
            // Both part sizes exceed 4096 bytes. The limit object lives only in this block, so it
            // is gone before the checks and before the next round writes its file.
            const testsupport::FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.isActive());
            CMMSCodec2 codec;
            result = codec.WriteFile(path("old.mms"), plainHeader(), container);
        }

        // System errors travel through CodecResult as their plain errno value, so the caller can
        // tell a file that is too large from the codec's own codes.
        EXPECT_EQ(result, static_cast<CodecResult>(EFBIG));
        EXPECT_EQ(readAll(path("old.mms")), QByteArray("previous message")) << "the user's file was damaged";
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 1) << "a temporary file was left behind";
    }
}

} // namespace
