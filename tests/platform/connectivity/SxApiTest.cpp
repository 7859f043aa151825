// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/connectivity/SxApi.h"

#include "tests/platform/connectivity/PhoneRoot.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>

// The entry points, linked directly here; the composer only reaches them by name.
extern "C" {
SxApiInitializeFn SXAPI_Initialize;
SxApiTerminateFn SXAPI_Terminate;
LxOpenSxFn LXOpenSX;
LxCloseSxFn LXCloseSX;
SxGetFolderInfoFn SXGetFolderInfo;
SxBeginOperationFn SXBeginOperation;
SxWriteItemFn SXWriteItem;
SxCommitOperationsFn SXCommitOperations;
SxFreeIdListStructureFn SXFreeIdListStructure;
SxEndOperationFn SXEndOperation;
}

namespace {

const std::uint32_t kOne = 1;

class SxApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.addPhone(QStringLiteral("phone-1"), "K800"));
        ASSERT_EQ(SXAPI_Initialize(30, 0), 0);
    }
    void TearDown() override { EXPECT_EQ(SXAPI_Terminate(0), 0); }

    SxHandle open(const char16_t* device)
    {
        SxHandle connection = nullptr;
        EXPECT_EQ(LXOpenSX(device, &kOne, 5, &connection), 0);
        return connection;
    }

    // Writes `bytes` as one item into the folder and gives the committed results.
    SxList write(SxHandle connection, std::uint32_t kind, const QByteArray& bytes)
    {
        SxHandle operation = nullptr;
        EXPECT_EQ(SXBeginOperation(connection, 0, &operation), 0);
        const SxItem target{sizeof(SxItem), kind, 0, 0, nullptr, 2};
        SxItemData data{};
        data.size = sizeof data;
        data.itemType = 7;
        data.writing = 1;
        data.dataLength = static_cast<std::uint32_t>(bytes.size());
        data.data = reinterpret_cast<std::uint8_t*>(const_cast<char*>(bytes.data()));
        EXPECT_EQ(SXWriteItem(operation, &target, 0, 1, &data), 0);
        SxList results{sizeof(SxList), 0, nullptr};
        EXPECT_EQ(SXCommitOperations(operation, &results), 0);
        EXPECT_EQ(SXEndOperation(operation), 0);
        return results;
    }

    PhoneRoot root;
};

TEST_F(SxApiTest, WrittenItemsBecomeFilesOfThePhoneFolder)
{
    SxHandle connection = open(u"phone-1");
    ASSERT_NE(connection, nullptr);
    SxFolderInfo info{sizeof(SxFolderInfo), 0, {}};
    ASSERT_EQ(SXGetFolderInfo(connection, &info), 0);
    EXPECT_EQ(info.folderCount, 0u);

    for (std::uint8_t expectedId = 1; expectedId <= 2; ++expectedId) {
        SxList results = write(connection, 2, "message " + QByteArray::number(expectedId));
        ASSERT_EQ(results.count, 1u);
        EXPECT_EQ(results.items[0].folderKind, 2u);
        EXPECT_EQ(results.items[0].folderId, 0u);
        EXPECT_EQ(results.items[0].modeOrStatus, 0u) << "the write was not confirmed";
        ASSERT_EQ(results.items[0].idLength, 8u);
        EXPECT_EQ(results.items[0].id[7], expectedId) << "new items take the next free id";
        EXPECT_EQ(SXFreeIdListStructure(&results), 0);
    }

    QFile second(root.phones() + QStringLiteral("/phone-1/2-0/0000000000000002"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), "message 2");
    ASSERT_EQ(SXGetFolderInfo(connection, &info), 0);
    EXPECT_EQ(info.folderCount, 1u);
    EXPECT_EQ(LXCloseSX(connection), 0);
}

TEST_F(SxApiTest, DeviceIdsNameOnlyConnectedPhones)
{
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
    SxFolderInfo wrongSize{12, 0, {}};
    EXPECT_EQ(SXGetFolderInfo(connection, &wrongSize), sxerror::kInvalidArgument);
    SxHandle operation = nullptr;
    ASSERT_EQ(SXBeginOperation(connection, 0, &operation), 0);
    ASSERT_EQ(LXCloseSX(connection), 0);

    SxFolderInfo info{sizeof(SxFolderInfo), 0, {}};
    EXPECT_EQ(SXGetFolderInfo(connection, &info), sxerror::kInvalidHandle);
    SxList results{sizeof(SxList), 0, nullptr};
    EXPECT_EQ(SXCommitOperations(operation, &results), sxerror::kInvalidHandle)
        << "closing the connection must end its operations";
    EXPECT_EQ(LXCloseSX(connection), sxerror::kInvalidHandle);
}

TEST(SxApiLifetimeTest, CallsNeedAnInitialisedLibrary)
{
    PhoneRoot root;
    ASSERT_TRUE(root.addPhone(QStringLiteral("phone-1"), "K800"));
    SxHandle connection = nullptr;
    EXPECT_EQ(LXOpenSX(u"phone-1", &kOne, 5, &connection), sxerror::kNotInitialised);
    EXPECT_EQ(SXAPI_Terminate(0), sxerror::kNotInitialised);
    EXPECT_EQ(SXAPI_Initialize(31, 0), sxerror::kInvalidArgument) << "a newer version than the library's";

    ASSERT_EQ(SXAPI_Initialize(30, 0), 0);
    ASSERT_EQ(LXOpenSX(u"phone-1", &kOne, 5, &connection), 0);
    ASSERT_EQ(SXAPI_Terminate(0), 0);
    EXPECT_EQ(LXCloseSX(connection), sxerror::kInvalidHandle) << "the last terminate closes all";
}

} // namespace
