// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/connectivity/SxApi.h"

#include "tests/platform/connectivity/PhoneRoot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

// The entry points, linked directly here; the composer only reaches them by name.
extern "C" {
// Drives the phone library through its C entry points, with a temporary folder standing for the
// phone, and checks both the returned records and the files on disk. The calls nest: initialize,
// open a connection, begin an operation, write or read, end the operation, close, terminate. The
// fixture initializes and terminates around its tests and wraps the longer sequences in helpers,
// while free functions plant files and links without going through the library. Lists and item
// data filled by the library go back through its own free calls.
SxApiInitializeFn SXAPI_Initialize;
// The Fn names are function types, so these lines declare functions; with pointer types they would
// define null variables instead.
SxApiTerminateFn SXAPI_Terminate;
LxOpenSxFn LXOpenSX;
LxCloseSxFn LXCloseSX;
SxGetFolderInfoFn SXGetFolderInfo;
SxBeginOperationFn SXBeginOperation;
SxWriteItemFn SXWriteItem;
SxCommitOperationsFn SXCommitOperations;
SxFreeIdListStructureFn SXFreeIdListStructure;
SxEndOperationFn SXEndOperation;
SxGetIdListFn SXGetIDList;
SxReadItemFn SXReadItem;
SxFreeItemDataFn SXFreeItemData;
}

namespace {

// LXOpenSX takes this value by address, so it needs a named object.
const std::uint32_t kOne = 1;

// Gives each test an initialized library and one connected phone. The root member outlives
// TearDown, so the phone's folder still exists while the library shuts down.
class SxApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The device id is also the folder name, which phoneFile relies on when it builds its
        // paths.
        ASSERT_TRUE(root.addPhone(QStringLiteral("phone-1"), "K800"));
        ASSERT_EQ(SXAPI_Initialize(30, 0), 0);
    }
    // Runs even when a test stops early at an ASSERT, and the last terminate then closes the
    // connection that was left open.
    void TearDown() override { EXPECT_EQ(SXAPI_Terminate(0), 0); }

    SxHandle open(const char16_t* device)
    {
        // EXPECT does not stop the test, so starting from null lets a caller tell a failed open by
        // the handle.
        SxHandle connection = nullptr;
        EXPECT_EQ(LXOpenSX(device, &kOne, 5, &connection), 0);
        return connection;
    }

    // Writes `bytes` as one item into the folder and gives the committed results.
    SxList write(SxHandle connection, std::uint32_t kind, const QByteArray& bytes)
    {
        SxHandle operation = nullptr;
        EXPECT_EQ(SXBeginOperation(connection, 0, &operation), 0);
        // No id is given (length 0 and null), so the library picks one. The last field carries a
        // mode here and comes back in the results as a status, 0 for a confirmed write.
        const SxItem target{sizeof(SxItem), kind, 0, 0, nullptr, 2};
        SxItemData data{};
        data.size = sizeof data;
        data.itemType = 7;
        data.writing = 1;
        data.dataLength = static_cast<std::uint32_t>(bytes.size());
        // The record has one data pointer for both reading and writing, so the const is cast away.
        // The bytes stay alive until after the commit, whichever call reads them.
        data.data = reinterpret_cast<std::uint8_t*>(const_cast<char*>(bytes.data()));
        EXPECT_EQ(SXWriteItem(operation, &target, 0, 1, &data), 0);
        SxList results{sizeof(SxList), 0, nullptr};
        // A return of 0 does not mean that the item was stored: a refused item shows only in its
        // own status in the results, as with the linked folder further down.
        EXPECT_EQ(SXCommitOperations(operation, &results), 0);
        EXPECT_EQ(SXEndOperation(operation), 0);
        // The caller now owns the list, which outlives the operation, and must release it with
        // SXFreeIdListStructure.
        return results;
    }

    // The bytes of the item with that id, or nothing with the library's failure.
    std::pair<SxResult, QByteArray> read(SxHandle connection, const std::uint8_t* id,
                                         std::uint32_t idLength = 8)
    {
        SxHandle operation = nullptr;
        EXPECT_EQ(SXBeginOperation(connection, 0, &operation), 0);
        // Kind and folder stay 0 because the id alone finds the item; an item in folder 4-3 is
        // read this way too.
        const SxItem item{sizeof(SxItem), 0, 0, idLength, id, 0};
        SxItemData data{};
        data.size = sizeof data;
        const SxResult result = SXReadItem(operation, &item, 1, 1, &data);
        EXPECT_EQ(SXEndOperation(operation), 0);
        QByteArray bytes;
        if (result == 0) {
            // This makes a deep copy, which has to happen before the library's buffer is freed.
            // The buffer is still valid after the end of the operation, and it is freed through
            // the connection.
            bytes = QByteArray(reinterpret_cast<const char*>(data.data), static_cast<qsizetype>(data.dataLength));
            EXPECT_EQ(SXFreeItemData(connection, 1, &data), 0);
        }
        return {result, bytes};
    }

    // Takes a path below the phone's folder, such as 2-0/0000000000000001 for item 1 of kind 2 and
    // folder 0.
    QString phoneFile(const QString& relative) const
    {
        return root.phones() + QStringLiteral("/phone-1/") + relative;
    }

    // Writes one item of `bytes` into kind 2, folder 0 and gives its id text, empty on failure.
    QString writeOne(SxHandle connection, const QByteArray& bytes)
    {
        SxList results = write(connection, 2, bytes);
        QString id;
        // The 8 id bytes as upper-case hex are also the item's file name, so the returned text can
        // be passed on to phoneFile.
        if (results.count == 1 && results.items[0].modeOrStatus == 0 && results.items[0].idLength == 8)
            id = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(results.items[0].id), 8).toHex().toUpper());
        EXPECT_EQ(SXFreeIdListStructure(&results), 0);
        return id;
    }

    // As a member it is constructed before SetUp runs, so the environment variables are in place
    // when the library is initialized.
    PhoneRoot root;
};

// A file that is missing gives the same empty bytes as an empty one, so compare the result with
// text that is not empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first. The file closes on return, so its bytes are on disk before the
// library looks for them.
bool plant(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
           && file.write(bytes) == bytes.size();
}

// symlink does not check its target, which makes it possible to plant a link to nothing.
bool link(const QString& target, const QString& path)
{
    return QDir().mkpath(QFileInfo(path).path())
           && ::symlink(target.toLocal8Bit().constData(), path.toLocal8Bit().constData()) == 0;
}

// Follows two writes from an empty phone to their files. The folder is named by kind and folder
// number, here 2-0, and the file by its id in 16 hex digits.
TEST_F(SxApiTest, WrittenItemsBecomeFilesOfThePhoneFolder)
{
    SxHandle connection = open(u"phone-1");
    ASSERT_NE(connection, nullptr);
    SxFolderInfo info{sizeof(SxFolderInfo), 0, {}};
    ASSERT_EQ(SXGetFolderInfo(connection, &info), 0);
    // addPhone creates only the model file, so there is no message folder before the first write.
    EXPECT_EQ(info.folderCount, 0u);

    for (std::uint8_t expectedId = 1; expectedId <= 2; ++expectedId) {
        SxList results = write(connection, 2, "message " + QByteArray::number(expectedId));
        ASSERT_EQ(results.count, 1u);
        EXPECT_EQ(results.items[0].folderKind, 2u);
        EXPECT_EQ(results.items[0].folderId, 0u);
        EXPECT_EQ(results.items[0].modeOrStatus, 0u) << "the write was not confirmed";
        ASSERT_EQ(results.items[0].idLength, 8u);
        // The id is stored with its highest byte first, so a small number appears in the last of
        // the 8 bytes.
        EXPECT_EQ(results.items[0].id[7], expectedId) << "new items take the next free id";
        EXPECT_EQ(SXFreeIdListStructure(&results), 0);
    }

    QFile second(root.phones() + QStringLiteral("/phone-1/2-0/0000000000000002"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), "message 2");
    ASSERT_EQ(SXGetFolderInfo(connection, &info), 0);
    // Both items went into 2-0, so two writes add one folder.
    EXPECT_EQ(info.folderCount, 1u);
    EXPECT_EQ(LXCloseSX(connection), 0);
}

TEST_F(SxApiTest, ListedItemsReadBackWithTheirBytes)
{
    ASSERT_TRUE(plant(phoneFile(QStringLiteral("4-0/00000000000000A1")), "inbox"));
    ASSERT_TRUE(plant(phoneFile(QStringLiteral("4-3/00000000000000B2")), "second inbox"));
    ASSERT_TRUE(plant(phoneFile(QStringLiteral("5-0/00000000000000C3")), "drafts"));
    SxHandle connection = open(u"phone-1");

    SxList list{sizeof(SxList), 0, nullptr};
    ASSERT_EQ(SXGetIDList(connection, 4, 0, &list), 0);
    ASSERT_EQ(list.count, 2u) << "only the folders of the kind asked for";
    EXPECT_EQ(list.items[0].folderId, 0u);
    EXPECT_EQ(list.items[1].folderId, 3u);
    ASSERT_EQ(list.items[1].idLength, 8u);
    EXPECT_EQ(list.items[1].id[7], 0xB2);
    // The id pointer belongs to the list, so the read has to come before the list is freed.
    const auto [result, bytes] = read(connection, list.items[1].id);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(bytes, "second inbox");
    EXPECT_EQ(SXFreeIdListStructure(&list), 0);

    const std::uint8_t missing[8] = {0, 0, 0, 0, 0, 0, 0, 0x99};
    EXPECT_EQ(read(connection, missing).first, sxerror::kNoItem);
    // These two bytes are the tail of 00000000000000A1, so a library that padded short ids with
    // zeros would find a real item.
    const std::uint8_t shortId[2] = {0, 0xA1};
    EXPECT_EQ(read(connection, shortId, 2).first, sxerror::kInvalidArgument)
        << "an id of other than 8 bytes must not be read as one";
    EXPECT_EQ(LXCloseSX(connection), 0);
}

// An item at the last id must neither make new ids wrap to 0 nor let a save replace an item.
TEST_F(SxApiTest, NewIdsNeverWrapOrReplaceAnItem)
{
    // Taking the highest id plus one would wrap from FFFFFFFFFFFFFFFF to 0. With 1 also taken, the
    // two saves must get 2 and 3.
    ASSERT_TRUE(plant(phoneFile(QStringLiteral("2-0/FFFFFFFFFFFFFFFF")), "last"));
    ASSERT_TRUE(plant(phoneFile(QStringLiteral("2-0/0000000000000001")), "first"));
    SxHandle connection = open(u"phone-1");

    const QString a = writeOne(connection, "message a");
    const QString b = writeOne(connection, "message b");
    EXPECT_EQ(a, QStringLiteral("0000000000000002"));
    EXPECT_EQ(b, QStringLiteral("0000000000000003"));
    EXPECT_EQ(contents(phoneFile(QStringLiteral("2-0/FFFFFFFFFFFFFFFF"))), "last");
    EXPECT_EQ(contents(phoneFile(QStringLiteral("2-0/0000000000000001"))), "first");
    EXPECT_EQ(contents(phoneFile(QStringLiteral("2-0/") + a)), "message a");
    EXPECT_EQ(contents(phoneFile(QStringLiteral("2-0/") + b)), "message b") << "a save replaced the one before";
    // Two planted and two written items make 4. Hidden files are counted as well, so a leftover
    // with a leading dot would show.
    EXPECT_EQ(QDir(phoneFile(QStringLiteral("2-0"))).entryList(QDir::Files | QDir::Hidden).size(), 4)
        << "a temporary file was left behind";
    EXPECT_EQ(LXCloseSX(connection), 0);
}

// Links planted inside a phone folder are never followed: not for writing, listing or reading.
TEST_F(SxApiTest, LinksInsideAPhoneFolderAreNotFollowed)
{
    QTemporaryDir outside;
    const QString outsideFile = outside.filePath(QStringLiteral("victim"));
    ASSERT_TRUE(plant(phoneFile(QStringLiteral("2-0/0000000000000001")), "first"));
    // An existence check that follows links would call this id free, and opening it for writing
    // would then create the victim file outside the phone.
    ASSERT_TRUE(link(outsideFile, phoneFile(QStringLiteral("2-0/0000000000000002"))))
        << "dangling link at the next id";
    ASSERT_TRUE(QDir().mkpath(phoneFile(QStringLiteral("2-0/0000000000000003")))) << "a folder where an item goes";
    ASSERT_TRUE(plant(outside.filePath(QStringLiteral("linked/0000000000000007")), "outside item"));
    ASSERT_TRUE(link(outside.filePath(QStringLiteral("linked")), phoneFile(QStringLiteral("4-0"))));
    ASSERT_TRUE(link(outside.filePath(QStringLiteral("linked")), phoneFile(QStringLiteral("5-0"))));
    SxHandle connection = open(u"phone-1");

    // Id 1 is a file, 2 a link and 3 a folder, so 4 is the first name that nothing occupies.
    EXPECT_EQ(writeOne(connection, "new"), QStringLiteral("0000000000000004"));
    EXPECT_FALSE(QFileInfo::exists(outsideFile)) << "the save followed the link out of the phone";

    SxList results = write(connection, 5, "into the linked folder");
    ASSERT_EQ(results.count, 1u);
    EXPECT_NE(results.items[0].modeOrStatus, 0u) << "a linked message folder must not take the item";
    EXPECT_EQ(SXFreeIdListStructure(&results), 0);
    // The one file is the planted item 7; a second would mean that the write went through the
    // link.
    EXPECT_EQ(QDir(outside.filePath(QStringLiteral("linked"))).entryList(QDir::Files).size(), 1);

    SxList list{sizeof(SxList), 0, nullptr};
    ASSERT_EQ(SXGetIDList(connection, 4, 0, &list), 0);
    EXPECT_EQ(list.count, 0u) << "the linked folder was listed";
    EXPECT_EQ(SXFreeIdListStructure(&list), 0);
    const std::uint8_t linkedId[8] = {0, 0, 0, 0, 0, 0, 0, 7};
    // Item 7 exists behind both 4-0 and 5-0, so the search by id must skip linked folders as the
    // listing does.
    EXPECT_EQ(read(connection, linkedId).first, sxerror::kNoItem);

    // Planted only now, so the id expected from the write above does not depend on a link at 9.
    ASSERT_TRUE(plant(outside.filePath(QStringLiteral("secret")), "secret"));
    ASSERT_TRUE(link(outside.filePath(QStringLiteral("secret")), phoneFile(QStringLiteral("2-0/0000000000000009"))));
    const std::uint8_t linkedItem[8] = {0, 0, 0, 0, 0, 0, 0, 9};
    EXPECT_EQ(read(connection, linkedItem).first, sxerror::kNoItem) << "a linked item was read";
    EXPECT_EQ(LXCloseSX(connection), 0);
}

TEST_F(SxApiTest, DeviceIdsNameOnlyConnectedPhones)
{
    // The last two would lead to the real phone folder if they were simply joined to the root as
    // paths, so an id has to be a plain folder name and not merely resolve to one.
    for (const char16_t* device : {u"", u"unknown", u".", u"..", u"../phones/phone-1", u"phone-1/"}) {
        SCOPED_TRACE(QString::fromUtf16(device).toStdString());
        SxHandle connection = nullptr;
        EXPECT_EQ(LXOpenSX(device, &kOne, 5, &connection), sxerror::kNoDevice);
        EXPECT_EQ(connection, nullptr);
    }
}

TEST_F(SxApiTest, RejectsStaleHandlesAndWrongRecordSizes)
{
    SxHandle connection = open(u"phone-1");
    // The connection is still open here, so only the size field can cause the refusal.
    SxFolderInfo wrongSize{12, 0, {}};
    EXPECT_EQ(SXGetFolderInfo(connection, &wrongSize), sxerror::kInvalidArgument);
    SxHandle operation = nullptr;
    ASSERT_EQ(SXBeginOperation(connection, 0, &operation), 0);
    // The operation has not been ended, so its handle is one that the close itself must
    // invalidate.
    ASSERT_EQ(LXCloseSX(connection), 0);

    SxFolderInfo info{sizeof(SxFolderInfo), 0, {}};
    EXPECT_EQ(SXGetFolderInfo(connection, &info), sxerror::kInvalidHandle);
    SxList results{sizeof(SxList), 0, nullptr};
    EXPECT_EQ(SXCommitOperations(operation, &results), sxerror::kInvalidHandle)
        << "closing the connection must end its operations";
    EXPECT_EQ(LXCloseSX(connection), sxerror::kInvalidHandle);
}

// Uses a plain TEST with its own PhoneRoot, because the fixture would already have initialized the
// library.
TEST(SxApiLifetimeTest, CallsNeedAnInitialisedLibrary)
{
    PhoneRoot root;
    ASSERT_TRUE(root.addPhone(QStringLiteral("phone-1"), "K800"));
    SxHandle connection = nullptr;
    EXPECT_EQ(LXOpenSX(u"phone-1", &kOne, 5, &connection), sxerror::kNotInitialised);
    EXPECT_EQ(SXAPI_Terminate(0), sxerror::kNotInitialised);
    // A refused call must not count as an initialization, or the single terminate below would not
    // be the last one and the connection would stay open.
    EXPECT_EQ(SXAPI_Initialize(31, 0), sxerror::kInvalidArgument) << "a newer version than the library's";

    ASSERT_EQ(SXAPI_Initialize(30, 0), 0);
    ASSERT_EQ(LXOpenSX(u"phone-1", &kOne, 5, &connection), 0);
    ASSERT_EQ(SXAPI_Terminate(0), 0);
    EXPECT_EQ(LXCloseSX(connection), sxerror::kInvalidHandle) << "the last terminate closes all";
}

} // namespace
