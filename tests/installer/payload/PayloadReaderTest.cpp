// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/payload/PayloadReader.h"

#include "installer/payload/PayloadEvent.h"
#include "installer/payload/PayloadLayout.h"
#include "tests/installer/payload/PayloadFixture.h"
#include "tests/support/FileSizeLimit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace payloadtest;

namespace {

// Exercises CPayloadReader from opening a program to reading, extracting and unpacking its items.
// A test builds a program in the fixture's temporary folder, opens it, sets a target folder when
// files are to be written, and then compares result codes with the bytes found on disk. The same
// calls are tried on an intact archive, a damaged one and a program with loose files beside it.
// Queued extractions answer through Qt events, which EventSink gathers while waitFor runs the
// event loop. toBytes turns the reader's buffers into a type that compares easily with literals.
QByteArray toBytes(const ByteVector& vector)
{
    return QByteArray(reinterpret_cast<const char*>(vector.data()), static_cast<qsizetype>(vector.size()));
}

// Collects the extraction events that the worker posts.
class EventSink : public QObject {
public:
    bool event(QEvent* e) override
    {
        // Other events must still reach QObject, which handles its own types.
        if (e->type() != UM_EXTRACT_DONE && e->type() != UM_EXTRACT_FAILED)
            return QObject::event(e);
        // The cast relies on both event types being posted as PayloadEvent. The values are copied
        // out because Qt deletes a posted event after delivery.
        results.push_back({e->type(), static_cast<PayloadEvent*>(e)->result()});
        return true;
    }

    // Waits until `count` events have arrived in total, not `count` more: results is not cleared,
    // so a second wait in the same test asks for 2. Returns false if ten seconds pass first.
    bool waitFor(std::size_t count)
    {
        QDeadlineTimer deadline(10000);
        // Posted events are delivered only while this thread processes events, so sleeping here
        // would never fill results. Each pass handles events for at most about 20 ms before the
        // conditions are checked again.
        while (results.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The count decides, not the deadline, so an event that arrives in the last pass still
        // counts.
        return results.size() >= count;
    }

    // Type and result in order of arrival, which lets a test compare the whole sequence at once.
    std::vector<std::pair<int, PayloadResult>> results;
};

class PayloadReaderTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a folder.
    void SetUp() override { ASSERT_TRUE(m_work.isValid()); }

    // Only builds the name; nothing is created on disk.
    QString path(const char* relative) const { return m_work.filePath(QString::fromUtf8(relative)); }

    // A program whose payload holds these items.
    QString programWith(const std::vector<std::pair<QString, QByteArray>>& items)
    {
        // The path is the same on each call, so a second program in one test replaces the first.
        const QString program = path("bin/installer");
        writeProgram(program, archiveItems(items));
        return program;
    }

    // Each test gets a new fixture and so a new folder. It is removed after the test body's
    // readers have gone out of scope.
    QTemporaryDir m_work;
};

} // namespace

TEST_F(PayloadReaderTest, ReadsItemsBySuffixTakingTheFirstInArchiveOrder)
{
    CPayloadReader reader;
    ASSERT_EQ(reader.Open(programWith({{QStringLiteral("Resources/Graphic/Skin.icf"), "first"},
                                       {QStringLiteral("Other/Skin.icf"), "second"},
                                       {QStringLiteral("Installations/Configuration.icf"), "config"}}),
                          nullptr),
              PayloadResult::Ok);
    EXPECT_TRUE(reader.IsArchiveMode());

    const struct {
        const char* name;
        const char* folder;
        const char* expected;
    } cases[] = {
        {"Skin.icf", "", "first"},
        {"skin.ICF", "", "first"},
        {"Skin.icf", "Other\\", "second"},
        {"Configuration.icf", "Installations\\", "config"},
        {"Configuration.icf", "Installations", "config"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + c.name);
        // The buffer starts with one byte, so a read that replaced the content would give "first"
        // instead of "xfirst".
        ByteVector bytes = {'x'};
        EXPECT_EQ(reader.ReadFile(QString::fromUtf8(c.name), QString::fromUtf8(c.folder), bytes), PayloadResult::Ok);
        EXPECT_EQ(toBytes(bytes), QByteArray("x") + c.expected) << "ReadFile appends";
    }

    ByteVector item;
    EXPECT_EQ(reader.ReadItem(QStringLiteral("Skin.icf"), item), PayloadResult::Ok);
    EXPECT_EQ(toBytes(item), "first");
    EXPECT_EQ(reader.ReadItem(QStringLiteral("Missing.png"), item), PayloadResult::NotFound);
    // The name exists twice in the archive, but neither item lies in this folder, so the folder
    // must take part in the match.
    EXPECT_EQ(reader.ReadFile(QStringLiteral("Skin.icf"), QStringLiteral("Nowhere\\"), item), PayloadResult::NotFound);
}

// The program image has a marker with a signature right behind it but no intact archive there.
// Open must pass over that spot, take the archive that writeProgram adds, and ignore the one
// appended below. Both archives hold a.txt, so the content shows which one was opened.
TEST_F(PayloadReaderTest, TheArchiveStartsAfterTheFirstMarkerThatASignatureFollows)
{
    // The program image already holds the bare marker constant; a second payload follows the
    // first one, as when an installer is appended to another.
    const QString program = path("bin/installer");
    writeProgram(program, archiveItems({{QStringLiteral("a.txt"), "from the first"}}));
    QByteArray bytes = readFile(program);
    bytes.append(reinterpret_cast<const char*>(payload::kPayloadMarker.data()), payload::kPayloadMarker.size());
    bytes += archiveItems({{QStringLiteral("a.txt"), "from the second"}});
    writeFile(program, bytes);

    CPayloadReader reader;
    ASSERT_EQ(reader.Open(program, nullptr), PayloadResult::Ok);
    ByteVector content;
    EXPECT_EQ(reader.ReadItem(QStringLiteral("a.txt"), content), PayloadResult::Ok);
    EXPECT_EQ(toBytes(content), "from the first");
}

TEST_F(PayloadReaderTest, ExtractFileWritesBelowTheTargetAndKeepsExistingFilesWhenAsked)
{
    CPayloadReader reader;
    ASSERT_EQ(reader.Open(programWith({{QStringLiteral("Installations/Zintro/Zintro.msi"), "package"}}), nullptr),
              PayloadResult::Ok);
    const QString name = QStringLiteral("Zintro.msi");
    const QString folder = QStringLiteral("Installations\\Zintro\\");
    // No target is set yet, so the request is refused although the item exists.
    EXPECT_EQ(reader.ExtractFile(name, folder, true), PayloadResult::NoTargetFolder);

    reader.SetTargetFolder(path("work"));
    // The getter is expected to return the folder with a final slash, though it was set without
    // one.
    EXPECT_EQ(reader.GetTargetFolder(), path("work") + QLatin1Char('/'));
    const QString target = path("work/Installations/Zintro/Zintro.msi");
    EXPECT_EQ(reader.ExtractFile(name, folder, false), PayloadResult::Ok);
    EXPECT_EQ(readFile(target), "package");

    // Different content makes it visible whether the next two calls leave the file alone (false)
    // or replace it (true).
    writeFile(target, "changed by the user");
    EXPECT_EQ(reader.ExtractFile(name, folder, false), PayloadResult::TargetExists);
    EXPECT_EQ(readFile(target), "changed by the user") << "the existing file was touched";
    EXPECT_EQ(reader.ExtractFile(name, folder, true), PayloadResult::Ok);
    EXPECT_EQ(readFile(target), "package");

    // A name that is not in the archive gives NotFound, while an empty name or a path that climbs
    // out of the target gives Failed. escape.msi is not in the archive either, so its Failed shows
    // that the path is judged ahead of the missing item.
    EXPECT_EQ(reader.ExtractFile(QStringLiteral("Other.msi"), folder, true), PayloadResult::NotFound);
    EXPECT_EQ(reader.ExtractFile(QString(), folder, true), PayloadResult::Failed);
    EXPECT_EQ(reader.ExtractFile(QStringLiteral("escape.msi"), QStringLiteral("..\\..\\"), true), PayloadResult::Failed);
    // The three entries are Installations, Installations/Zintro and Zintro.msi, all from the
    // successful extraction.
    EXPECT_EQ(snapshot(path("work")).size(), 3u) << "a failed extraction left something behind";
}

TEST_F(PayloadReaderTest, QueuedExtractionsReportByEvent)
{
    // The sink is declared before the reader, so it is destroyed after it and outlives the object
    // that sends to it.
    EventSink sink;
    CPayloadReader reader;
    ASSERT_EQ(reader.Open(programWith({{QStringLiteral("Installations/a.msi"), "a"}}), &sink), PayloadResult::Ok);

    // A missing target is reported by the return value at once, before anything is queued.
    EXPECT_EQ(reader.QueueExtract(QStringLiteral("a.msi"), QStringLiteral("Installations\\"), true),
              PayloadResult::NoTargetFolder);
    reader.SetTargetFolder(path("work"));
    ASSERT_EQ(reader.QueueExtract(QStringLiteral("a.msi"), QStringLiteral("Installations\\"), true), PayloadResult::Ok);
    // Ok from QueueExtract means only that the request was accepted; the file may be read once the
    // event is in.
    ASSERT_TRUE(sink.waitFor(1));
    EXPECT_EQ(readFile(path("work/Installations/a.msi")), "a");
    EXPECT_EQ(reader.QueueExtract(QStringLiteral("a.msi"), QStringLiteral("Installations\\"), false),
              PayloadResult::TargetExists);
    // An item that is missing from the archive is still accepted here, and its NotFound arrives by
    // event.
    ASSERT_EQ(reader.QueueExtract(QStringLiteral("b.msi"), QStringLiteral("Installations\\"), true), PayloadResult::Ok);
    ASSERT_TRUE(sink.waitFor(2));

    // Four requests were made but only two were accepted, so exactly two events are expected, in
    // the order of the requests.
    const std::vector<std::pair<int, PayloadResult>> expected = {
        {UM_EXTRACT_DONE, PayloadResult::Ok}, {UM_EXTRACT_FAILED, PayloadResult::NotFound}};
    EXPECT_EQ(sink.results, expected) << "the refused requests must post nothing";
}

TEST_F(PayloadReaderTest, UnpackRefusesItemsThatEscapeTheTarget)
{
    const QString absolute = path("absolute.txt"); // the test's own folder, never a shared one
    // With work/target as the target, both relative names resolve to work/escape.txt: in the
    // second, the first ".." cancels "a" and the next one leaves the target.
    const QString hostile[] = {QStringLiteral("../escape.txt"), QStringLiteral("a/../../escape.txt"), absolute};
    for (const QString& name : hostile) {
        SCOPED_TRACE(name.toStdString());
        CPayloadReader reader;
        // An ordinary item comes first, so the unpack must fail because of the second name and not
        // for want of valid content.
        ASSERT_EQ(reader.Open(programWith({{QStringLiteral("fine.txt"), "ok"}, {name, "evil"}}), nullptr),
                  PayloadResult::Ok);
        reader.SetTargetFolder(path("work/target"));
        EXPECT_EQ(reader.UnpackAll(), PayloadResult::Failed);
        // Both relative names would land here; the next two lines cover one level further up and
        // the absolute name itself.
        EXPECT_FALSE(QFile::exists(path("work/escape.txt")));
        EXPECT_FALSE(QFile::exists(path("escape.txt")));
        EXPECT_FALSE(QFile::exists(absolute));
    }
}

TEST_F(PayloadReaderTest, UnpackCreatesParentsThatTheArchiveDoesNotList)
{
    CPayloadReader reader;
    // The archive holds this one file and no entries for deep or deep/er, so the reader has to
    // create them itself.
    ASSERT_EQ(reader.Open(programWith({{QStringLiteral("deep/er/file.txt"), "x"}}), nullptr), PayloadResult::Ok);
    reader.SetTargetFolder(path("work"));
    EXPECT_EQ(reader.UnpackAll(), PayloadResult::Ok);
    EXPECT_EQ(readFile(path("work/deep/er/file.txt")), "x");
}

TEST_F(PayloadReaderTest, UnpackBelowAFileReportsPathNotFound)
{
    CPayloadReader reader;
    ASSERT_EQ(reader.Open(programWith({{QStringLiteral("file.txt"), "x"}}), nullptr), PayloadResult::Ok);
    writeFile(path("plain-file"), "not a folder");
    // The parent of the target is a file, so the folder cannot be created. Setting the target
    // reports nothing; the error shows up in the calls that write.
    reader.SetTargetFolder(path("plain-file/target"));
    EXPECT_EQ(reader.UnpackAll(), PayloadResult::PathNotFound);
    EXPECT_EQ(reader.ExtractFile(QStringLiteral("file.txt"), QString(), true), PayloadResult::PathNotFound);
}

TEST_F(PayloadReaderTest, WithoutAMarkerFilesAreServedFromBesideTheProgram)
{
    const QString program = path("bin/installer");
    // The image contains the marker and signature constants, yet Open must report NoPayload
    // because no intact archive follows them.
    writeFile(program, programImage());
    writeFile(path("bin/Installations/Configuration.icf"), "loose config");

    CPayloadReader reader;
    ASSERT_EQ(reader.Open(program, nullptr), PayloadResult::NoPayload);
    EXPECT_FALSE(reader.IsArchiveMode());
    EXPECT_EQ(reader.GetProgramFolder(), path("bin") + QLatin1Char('/'));

    ByteVector bytes;
    EXPECT_EQ(reader.ReadFile(QStringLiteral("Configuration.icf"), QStringLiteral("Installations\\"), bytes), PayloadResult::Ok);
    EXPECT_EQ(toBytes(bytes), "loose config");
    // A failed read must leave the buffer alone: the check after the next call still expects only
    // the earlier content.
    EXPECT_EQ(reader.ReadFile(QStringLiteral("Missing.icf"), QStringLiteral("Installations\\"), bytes), PayloadResult::NotFound);
    EXPECT_EQ(reader.ReadItem(QStringLiteral("Configuration.icf"), bytes), PayloadResult::Ok);
    EXPECT_EQ(toBytes(bytes), "loose config") << "ReadItem does nothing in loose-file mode";

    reader.SetTargetFolder(path("work"));
    // Reads append, so the buffer is emptied before it is used again.
    bytes.clear();
    EXPECT_EQ(reader.ReadFile(QStringLiteral("Configuration.icf"), QStringLiteral("Installations\\"), bytes), PayloadResult::Ok);
    EXPECT_EQ(readFile(path("work/Installations/Configuration.icf")), "loose config") << "the read copies to the target";

    // The copy made by the previous read is already in the target, so an extraction that may not
    // overwrite is refused.
    EXPECT_EQ(reader.ExtractFile(QStringLiteral("Configuration.icf"), QStringLiteral("Installations"), false),
              PayloadResult::TargetExists);
    writeFile(path("bin/Resources/Eula/EULA.txt"), "licence");
    EXPECT_EQ(reader.ExtractFile(QStringLiteral("EULA.txt"), QStringLiteral("Resources\\Eula\\"), false), PayloadResult::Ok);
    EXPECT_EQ(readFile(path("work/Resources/Eula/EULA.txt")), "licence");
    EXPECT_EQ(reader.ExtractFile(QStringLiteral("Gone.txt"), QStringLiteral("Resources\\Eula\\"), false), PayloadResult::NotFound);
    // Loose files can be fetched one by one, but there is no archive to unpack as a whole.
    EXPECT_EQ(reader.UnpackAll(), PayloadResult::NothingToUnpack);

    // Source and destination are now the same file. Overwriting is allowed, so emptying the
    // destination before reading the source would lose the text.
    reader.SetTargetFolder(path("bin"));
    EXPECT_EQ(reader.ExtractFile(QStringLiteral("EULA.txt"), QStringLiteral("Resources\\Eula\\"), true), PayloadResult::Ok);
    EXPECT_EQ(readFile(path("bin/Resources/Eula/EULA.txt")), "licence") << "the program folder is its own target";
}

TEST_F(PayloadReaderTest, ADamagedArchiveIsNotMistakenForLooseFiles)
{
    QByteArray archive = archiveItems({{QStringLiteral("Installations/Configuration.icf"), "packed"}});
    // The archive database lies at the end; its own CRC fails, the start header stays intact.
    archive[archive.size() - 3] = static_cast<char>(archive[archive.size() - 3] ^ 0xFF);
    const QString program = path("bin/installer");
    writeProgram(program, archive);
    // A loose file of the same name is the bait: if the reader fell back to loose-file mode, the
    // read below would succeed with this text.
    writeFile(path("bin/Installations/Configuration.icf"), "planted beside the program");

    CPayloadReader reader;
    // Failed, not NoPayload, is what separates a broken archive from a program without one.
    EXPECT_EQ(reader.Open(program, nullptr), PayloadResult::Failed);
    ByteVector bytes;
    EXPECT_EQ(reader.ReadFile(QStringLiteral("Configuration.icf"), QStringLiteral("Installations\\"), bytes), PayloadResult::Failed);
    EXPECT_TRUE(bytes.empty());
    reader.SetTargetFolder(path("work"));
    EXPECT_EQ(reader.UnpackAll(), PayloadResult::Failed);
}

TEST_F(PayloadReaderTest, CreateDirectoryTreeMakesEveryMissingLevel)
{
    EXPECT_TRUE(CPayloadReader::CreateDirectoryTree(path("a/b/c/")));
    // The folder exists by now, and the call must still return true, with or without a final
    // slash.
    EXPECT_TRUE(CPayloadReader::CreateDirectoryTree(path("a/b/c")));
    EXPECT_FALSE(CPayloadReader::CreateDirectoryTree(QString()));
    writeFile(path("file"), "x");
    // An existing file does not count as a folder, either as the last level or as a parent.
    EXPECT_FALSE(CPayloadReader::CreateDirectoryTree(path("file")));
    EXPECT_FALSE(CPayloadReader::CreateDirectoryTree(path("file/sub")));
}

TEST_F(PayloadReaderTest, AFullDiskGivesWriteFailedAndKeepsTheOldFiles)
{
    // Noise hardly compresses, and its 65536 bytes are well above the 4096 allowed below, so the
    // write has to be cut short.
    const QByteArray big = noise(64 * 1024, 3);
    CPayloadReader reader;
    ASSERT_EQ(reader.Open(programWith({{QStringLiteral("Installations/big.msi"), big}}), nullptr), PayloadResult::Ok);
    reader.SetTargetFolder(path("work"));
    // This is written before the limit applies and must survive both failed attempts.
    writeFile(path("work/Installations/big.msi"), "old package");

    PayloadResult extracted = PayloadResult::Ok;
    PayloadResult unpacked = PayloadResult::Ok;
    {
        // The limit lasts only as long as this object, so the block must end before the last
        // extraction, which needs the full size.
        const testsupport::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.isActive());
        extracted = reader.ExtractFile(QStringLiteral("big.msi"), QStringLiteral("Installations\\"), true);
        unpacked = reader.UnpackAll();
    }
    EXPECT_EQ(extracted, PayloadResult::WriteFailed);
    EXPECT_EQ(unpacked, PayloadResult::WriteFailed);
    // An exact tree also catches leftover temporary files, since each would appear as a key of its
    // own.
    const std::map<QString, QByteArray> expected = {{QStringLiteral("Installations"), "<dir>"},
                                                    {QStringLiteral("Installations/big.msi"), "old package"}};
    EXPECT_EQ(snapshot(path("work")), expected) << "a cut file replaced the old one or was left behind";

    // The same reader is used again on purpose: the earlier write errors must not stick to it.
    EXPECT_EQ(reader.ExtractFile(QStringLiteral("big.msi"), QStringLiteral("Installations\\"), true), PayloadResult::Ok);
    EXPECT_EQ(readFile(path("work/Installations/big.msi")), big) << "the reader does not recover once there is room";
}
