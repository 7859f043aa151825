// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/phone/PhoneItemId.h"
#include "message/phone/PhoneModelRules.h"
#include "message/phone/PhoneSession.h"
#include "message/phone/PhoneTransfer.h"
#include "message/phone/SendWorker.h"

#include "platform/engines/EngineFactory.h"
#include "platform/engines/PhoneModelDatabase.h"
#include "tests/platform/connectivity/PhoneRoot.h"
#include "tests/platform/registry/RegistryRoot.h"
#include "tests/support/TestFiles.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <time.h>
#include <unistd.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Checks how a message file gets onto a phone and back, and which files a phone model accepts. The
// small tests cover item ids, folder references and time stamps on their own. The fixture tests
// run sends, reads and saves through a connectivity library loaded at run time, against a phone
// that is a directory on disk, so results can be compared file by file. Stored items lie in
// folders named kind-folder, such as 2-0 for a sent message, and a stored file's name is the text
// of its id. The model tests write their own rules file and point the database at it through an
// environment variable before initialising it.
constexpr std::time_t kNow = 1700000000; // 2023-11-14 22:13:20 UTC

TEST(PhoneItemIdTest, CommandLineIdsBecomeSixteenHexDigits)
{
    // In the path case the 16 characters map one by one: six dots and slashes give 000000, "etc/"
    // gives E0C0 and "passwd" gives 0A000D. Reading is therefore by position, and a character that
    // is no hex digit is replaced by 0 rather than skipped.
    const struct {
        const char* text;
        const char* id;
    } cases[] = {
        {"00000000000000A1", "00000000000000A1"},
        {"a1b2", "A1B2000000000000"},                  // missing digits count as 0
        {"0123456789abcdefFFFF", "0123456789ABCDEF"},  // only the first 16 characters
        {"../../etc/passwd", "000000E0C00A000D"},      // other characters count as 0
        {"", "0000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(phoneItemIdText(phoneItemIdFromText(QString::fromLatin1(c.text))), QLatin1String(c.id));
    }
    // The bytes keep the order of the text, so the last two digits land in the last of the eight
    // bytes.
    EXPECT_EQ(phoneItemIdFromText(QStringLiteral("00000000000000A1"))[7], 0xA1);
}

TEST(PhoneItemIdTest, FolderTypeComesFromTheFolderReference)
{
    // The number behind "FolderID:" is read as a whole and may be followed by other text, so "4x"
    // gives 4 while "40" is 40 and not 4. Numbers other than 4, 5 and 6 give 0, the same answer as
    // for a reference without a usable number.
    const struct {
        const char* reference;
        int type;
    } cases[] = {
        {"FolderID:4", 4}, {"FolderID:5", 5}, {"FolderID:6", 6}, {"FolderID:7", 0}, {"FolderID:40", 0},
        {"FolderID:4x", 4}, {"FolderID:", 0}, {"FolderID:x4", 0}, {"4", 0}, {"a:b:5", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(phoneFolderTypeFromReference(QString::fromLatin1(c.reference)), c.type);
    }
}

// The time stamp of a written item, under fixed time zones.
TEST(PhoneWriteTimeTest, IsUtcWithTheZonesBiases)
{
    // A null result means TZ was not set at all, which is different from set but empty; the
    // restore below needs that distinction.
    const QByteArray savedZone = qgetenv("TZ");
    // Biases are minutes to add to local time to reach UTC, so zones east of Greenwich are
    // negative: 5:30 ahead gives -330. The daylight bias is the further change in summer, -60 for
    // a full hour and -30 for the half-hour step from 10:30 to 11. In the last zone daylight time
    // is in force in November, yet the expected bias stays the standard -630.
    const struct {
        const char* zone;
        std::int32_t bias;
        std::int32_t daylightBias;
    } cases[] = {
        {"UTC0", 0, 0},
        {"EST5EDT,M3.2.0,M11.1.0", 300, -60},
        {"IST-5:30", -330, 0},
        {"LHST-10:30LHDT-11,M10.1.0,M4.1.0", -630, -30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        qputenv("TZ", c.zone);
        SxItemData data{};
        setWriteTime(data, kNow);
        EXPECT_EQ(data.timeSize, 20u);
        EXPECT_EQ(data.year, 2023);
        EXPECT_EQ(data.month, 11);
        EXPECT_EQ(data.day, 14);
        EXPECT_EQ(data.hour, 22) << "the hour is UTC, whatever the zone";
        EXPECT_EQ(data.minute, 13);
        EXPECT_EQ(data.second, 20);
        EXPECT_EQ(data.timeZoneBias, c.bias);
        EXPECT_EQ(data.daylightBias, c.daylightBias);
    }
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    // The C library keeps its own copy of the zone, so it has to read the restored variable again
    // or later tests in this process could run under the last zone of the table.
    tzset();
}

// Members are destroyed in reverse order of declaration, so the loader goes first, while the phone
// and registry roots it works against still exist. Keep it declared last.
class PhoneTransferTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can rely on phone-1 being
    // present.
    void SetUp() override { ASSERT_TRUE(phones.addPhone(QStringLiteral("phone-1"), "KX210")); }

    QString phoneFile(const QString& relative) const
    {
        return phones.phones() + QStringLiteral("/phone-1/") + relative;
    }
    // Lists plain files only and gives an empty list when the folder does not exist, so a count of
    // 0 does not tell an empty folder from a missing one.
    QStringList items(const QString& folder) const
    {
        return QDir(phoneFile(folder)).entryList(QDir::Files);
    }

    RegistryRoot registry;
    PhoneRoot phones;
    QTemporaryDir work;
    ConnectivityLoader loader{ZINTRO_CONNECTIVITY_LIBRARY};
};

TEST_F(PhoneTransferTest, SentMessageReadsBackWithTheSameBytes)
{
    // The length is passed because these are raw bytes, not text; with the filler the message is
    // 5003 bytes long.
    QByteArray message("\x8c\x80\x98", 3);
    message += QByteArray(5000, '\xA7');
    const QString path = work.filePath(QStringLiteral("Msg1.mms"));
    ASSERT_TRUE(writeFile(path, message));

    const SendResult sent = TransferThread({QStringLiteral("phone-1"), path}, loader, kNow);
    EXPECT_EQ(sent.status, kSendDone);
    // This must be a fatal check, since calling front() on an empty list is undefined.
    ASSERT_EQ(items(QStringLiteral("2-0")).size(), 1);
    const QString name = items(QStringLiteral("2-0")).front();
    EXPECT_EQ(readFile(phoneFile(QStringLiteral("2-0/") + name)), message);

    // The id is rebuilt from the file name alone, so this also shows that the name found on disk
    // is enough to address the item.
    const PhoneReadResult read = readPhoneItem(loader, QStringLiteral("phone-1"), phoneItemIdFromText(name));
    EXPECT_EQ(read.status, SxOk);
    EXPECT_EQ(read.bytes, message);
    EXPECT_EQ(loader.userCount(), 0) << "every session terminates what it initialised";
}

TEST_F(PhoneTransferTest, SaveBackGoesToTheFolderThatHoldsTheItem)
{
    const PhoneItemId id = phoneItemIdFromText(QStringLiteral("00000000000000B2"));
    ASSERT_TRUE(writeFile(phoneFile(QStringLiteral("4-3/00000000000000B2")), "original"));

    // The item is looked up by id among folders of type 4 and found in 4-3. Saving adds a new item
    // there instead of overwriting, hence two files and an unchanged original.
    EXPECT_EQ(savePhoneItem(loader, QStringLiteral("phone-1"), id, 4, "edited", kNow), SxOk);
    EXPECT_EQ(items(QStringLiteral("4-3")).size(), 2) << "written beside the item it was read from";
    EXPECT_EQ(readFile(phoneFile(QStringLiteral("4-3/00000000000000B2"))), "original");

    // In these cases no source folder can be determined. That is not an error: the save still
    // returns SxOk and the text goes to the drafts folder 5-0.
    const struct {
        const char* name;
        int folderType;
        const char* id;
    } toDrafts[] = {
        {"folder type 7 counts as none", 7, "00000000000000B2"},
        {"item not in the listed folders", 5, "00000000000000B2"},
        {"item unknown", 4, "00000000000000C9"},
    };
    int drafts = 0;
    for (const auto& c : toDrafts) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(savePhoneItem(loader, QStringLiteral("phone-1"), phoneItemIdFromText(QLatin1String(c.id)),
                                c.folderType, "draft", kNow),
                  SxOk);
        // The folder is not emptied between cases, so the expected count climbs 1, 2, 3, and a
        // save that replaced an earlier draft would show up here.
        EXPECT_EQ(items(QStringLiteral("5-0")).size(), ++drafts) << "kind 5, folder 0";
    }
}

TEST_F(PhoneTransferTest, FailuresGiveTheFailingCallsCode)
{
    const QString path = work.filePath(QStringLiteral("Msg.mms"));
    ASSERT_TRUE(writeFile(path, "message"));

    // An unreadable file has its own status, apart from the failures of the connectivity library,
    // which share one status and are told apart by the code.
    EXPECT_EQ(TransferThread({QStringLiteral("phone-1"), work.filePath(QStringLiteral("missing.mms"))}, loader, kNow).status,
              kSendFileUnreadable);
    // Only phone-1 was added in SetUp, so this name reaches the library but matches no device.
    const SendResult noPhone = TransferThread({QStringLiteral("phone-2"), path}, loader, kNow);
    EXPECT_EQ(noPhone.status, kSendConnectivityFailed);
    EXPECT_EQ(noPhone.code, static_cast<std::uint32_t>(sxerror::kNoDevice));

    ConnectivityLoader missing("libNoSuchConnectivity.so");
    EXPECT_EQ(TransferThread({QStringLiteral("phone-1"), path}, missing, kNow).code,
              static_cast<std::uint32_t>(SxLibraryMissing));

    // The library takes the write, but the folder is a link it refuses to write through.
    QTemporaryDir outside;
    // symlink fails if the name is taken, so this also relies on the failed sends above not having
    // created 2-0.
    ASSERT_EQ(::symlink(outside.path().toLocal8Bit().constData(), phoneFile(QStringLiteral("2-0")).toLocal8Bit().constData()), 0);
    const SendResult unconfirmed = TransferThread({QStringLiteral("phone-1"), path}, loader, kNow);
    EXPECT_EQ(unconfirmed.status, kSendConnectivityFailed);
    EXPECT_EQ(unconfirmed.code, static_cast<std::uint32_t>(kNoConfirmation));
    // Checks that nothing was written through the link, not merely that the send was reported as
    // failed.
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
    EXPECT_EQ(loader.userCount(), 0);
}

class PhoneModelRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = dir.filePath(QStringLiteral("PhoneModels.txt"));
        // Each section isolates one condition: no size given, size 0, spaces around a value,
        // values that are not numbers, and a missing server flag or phone type.
        ASSERT_TRUE(writeFile(path, "[Any]\nMPAPI_MSGServer=1\nPhoneType=0\n"
                                    "[Zero]\nMPAPI_MSGServer=1\nPhoneType=1\nMMSMaxSize=0\n"
                                    "[Big]\nMPAPI_MSGServer= 1 \nPhoneType=1\nMMSMaxSize=300000\n"
                                    "[Junk]\nMPAPI_MSGServer=yes\nPhoneType=1\nMMSMaxSize=lots\nProducts=ZN\n"
                                    "[None]\nPhoneType=2\n"
                                    "[Untyped]\nMPAPI_MSGServer=1\n"));
        // Has to be set before the database is initialised, or the rules under test would not come
        // from this file.
        qputenv("ZINTRO_PHONE_MODELS", path.toLocal8Bit());
        std::shared_ptr<engines::IUnknown> object;
        ASSERT_EQ(engines::createInstance(engines::CLSID_PhoneModelDatabase, object), engines::S_OK);
        database = engines::interfaceCast<engines::IPhoneModelDatabase>(object);
        ASSERT_EQ(database->Initialize(), engines::S_OK);
    }
    // The variable belongs to the whole process and the temporary directory is about to vanish, so
    // leaving it set would point later tests at a missing file.
    void TearDown() override { qunsetenv("ZINTRO_PHONE_MODELS"); }

    QTemporaryDir dir;
    std::shared_ptr<engines::IPhoneModelDatabase> database;
};

TEST_F(PhoneModelRulesTest, SizeLimitsFollowThePhoneType)
{
    // Type 0 has no limit here, even at 50 MB. Type 1 uses MMSMaxSize and falls back to 102400
    // when that is 0 or not a number, and the limit itself is still accepted. Type 2, a missing
    // type and an unlisted model refuse even one byte.
    const struct {
        const char* model;
        qint64 size;
        bool accepted;
    } cases[] = {
        {"Any", 50 * 1024 * 1024, true},
        {"Zero", 102400, true},
        {"Zero", 102401, false},
        {"Big", 300000, true},
        {"Big", 300001, false},
        {"Junk", 102400, true},
        {"Junk", 102401, false},
        {"None", 1, false},
        {"Untyped", 1, false},
        {"Unknown", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.size));
        EXPECT_EQ(phoneTakesMessage(*database, QLatin1String(c.model), c.size), c.accepted);
    }
}

TEST_F(PhoneModelRulesTest, SupportedModelsAreTheOfferedThenTheProductsOwn)
{
    // The models with MPAPI_MSGServer equal to 1 come first, in file order; " 1 " counts because
    // the spaces are trimmed. Junk follows although it stands before Untyped in the file, since
    // only its Products entry brings it in. Untyped is listed even though it accepts no message.
    EXPECT_EQ(supportedPhoneModels(*database), QStringLiteral("Any;Zero;Big;Untyped;Junk"));
}

} // namespace
