// SPDX-License-Identifier: GPL-3.0-or-later
// Names and links that must not lead the reader to the wrong item or outside its folders.
#include "installer/payload/PayloadReader.h"

#include "tests/installer/payload/PayloadFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace payloadtest;

namespace {

// The bytes are copied, so the result stays valid when the vector is filled again. The explicit
// size keeps zero bytes inside the data from ending it early.
QByteArray toBytes(const ByteVector& vector)
{
    return QByteArray(reinterpret_cast<const char*>(vector.data()), static_cast<qsizetype>(vector.size()));
}

// Each test works in its own temporary folder: the program, the target folder and the places a
// link points to all lie inside it, and it is removed with the fixture.
class PayloadSafetyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_work.isValid()); }

    QString path(const QString& relative) const { return m_work.filePath(relative); }
    // The program always lands at bin/installer, so a test has one such program at a time, and a
    // file beside or above it can be placed by a fixed path.
    QString programWith(const std::vector<std::pair<QString, QByteArray>>& items)
    {
        const QString program = path(QStringLiteral("bin/installer"));
        writeProgram(program, archiveItems(items));
        return program;
    }
    // The parent folders are made first because symlink() does not create them. The target need
    // not exist yet, as a link only stores its path. A failed assertion here leaves this helper,
    // not the calling test.
    void plantLink(const QString& link, const QString& pointsTo)
    {
        QDir().mkpath(QFileInfo(link).path());
        ASSERT_EQ(::symlink(QFile::encodeName(pointsTo).constData(), QFile::encodeName(link).constData()), 0);
    }

    QTemporaryDir m_work;
};

TEST_F(PayloadSafetyTest, ANameMatchesOnlyWholeTrailingComponents)
{
    CPayloadReader reader;
    // bigbutton_down.png is packed ahead of button_down.png, and its name ends with the other's. A
    // plain comparison of name endings from the front would therefore return "big" for
    // button_down.png.
    ASSERT_EQ(reader.Open(programWith({{QStringLiteral("Resources/Graphic/bigbutton_down.png"), "big"},
                                       {QStringLiteral("Resources/Graphic/button_down.png"), "small"},
                                       {QStringLiteral("notices.txt"), "notices"}}),
                          nullptr),
              PayloadResult::Ok);
    const struct {
        const char* name;
        const char* expected;  // null: not found
    } cases[] = {
        {"button_down.png", "small"},
        {"Graphic\\button_down.png", "small"},
        {"bigbutton_down.png", "big"},
        {"utton_down.png", nullptr},
        {"notices.txt", "notices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteVector item;
        const PayloadResult result = reader.ReadItem(QString::fromUtf8(c.name), item);
        if (!c.expected) {
            EXPECT_EQ(result, PayloadResult::NotFound);
            continue;
        }
        EXPECT_EQ(result, PayloadResult::Ok);
        EXPECT_EQ(toBytes(item), QByteArray(c.expected)) << "another item answered to the name";
    }
    // ReadFile takes the folder apart from the name, with backslashes and a trailing one, while
    // the archive stores forward slashes. The same whole-component match has to hold on this
    // route.
    ByteVector file;
    EXPECT_EQ(reader.ReadFile(QStringLiteral("button_down.png"), QStringLiteral("Resources\\Graphic\\"), file),
              PayloadResult::Ok);
    EXPECT_EQ(toBytes(file), QByteArray("small"));
}

TEST_F(PayloadSafetyTest, LinkedFoldersBelowTheTargetAreNeverFollowed)
{
    CPayloadReader reader;
    ASSERT_EQ(reader.Open(programWith({{QStringLiteral("Resources/Eula/EULA.txt"), "licence"}}), nullptr),
              PayloadResult::Ok);
    const QString outside = path(QStringLiteral("outside"));
    // The folder behind the link already holds Eula, so following work/Resources would find a
    // ready place for EULA.txt and the write would succeed.
    QDir().mkpath(outside + QStringLiteral("/Eula"));
    reader.SetTargetFolder(path(QStringLiteral("work")));
    plantLink(path(QStringLiteral("work/Resources")), outside);

    EXPECT_EQ(reader.UnpackAll(), PayloadResult::Failed);
    EXPECT_EQ(reader.ExtractFile(QStringLiteral("EULA.txt"), QStringLiteral("Resources\\Eula\\"), true),
              PayloadResult::Failed);
    // The snapshot must hold exactly the Eula folder made above. An extra file or an extra folder
    // behind the link would both break the equality.
    EXPECT_TRUE(snapshot(outside) == (std::map<QString, QByteArray>{{QStringLiteral("Eula"), "<dir>"}}))
        << "a payload file landed behind the link";

    // The target folder itself may be reached through a link.
    plantLink(path(QStringLiteral("linked-work")), path(QStringLiteral("real-work")));
    // The link was planted before its target existed; the folder must be there before UnpackAll,
    // or linked-work would lead nowhere.
    QDir().mkpath(path(QStringLiteral("real-work")));
    reader.SetTargetFolder(path(QStringLiteral("linked-work")));
    EXPECT_EQ(reader.UnpackAll(), PayloadResult::Ok);
    // Reading by the real path shows that the file went through the link and did not replace it.
    EXPECT_EQ(readFile(path(QStringLiteral("real-work/Resources/Eula/EULA.txt"))), QByteArray("licence"));
}

TEST_F(PayloadSafetyTest, LooseFileCopiesNeitherReadNorWriteOutsideTheirFolders)
{
    const QString program = path(QStringLiteral("bin/installer"));
    // The program carries no archive, so Open reports NoPayload and the calls below depend on
    // loose files beside it in bin.
    writeFile(program, programImage());
    writeFile(path(QStringLiteral("secret")), "secret");
    writeFile(path(QStringLiteral("bin/Resources/Eula/EULA.txt")), "licence");
    CPayloadReader reader;
    ASSERT_EQ(reader.Open(program, nullptr), PayloadResult::NoPayload);

    ByteVector bytes;
    // The secret lies one level above bin, so both spellings lead to a file that exists: once by
    // the folder with a backslash, once by the name with a slash. A refusal therefore cannot come
    // from a missing file.
    EXPECT_EQ(reader.ReadFile(QStringLiteral("secret"), QStringLiteral("..\\"), bytes), PayloadResult::Failed);
    EXPECT_EQ(reader.ReadFile(QStringLiteral("../secret"), QString(), bytes), PayloadResult::Failed);
    EXPECT_TRUE(bytes.empty()) << "a name outside the program folder was read";

    const QString outside = path(QStringLiteral("outside"));
    QDir().mkpath(outside);
    reader.SetTargetFolder(path(QStringLiteral("work")));
    plantLink(path(QStringLiteral("work/Resources")), outside);
    // The loose EULA.txt exists, yet its copy would have to pass the linked Resources folder.
    // ReadFile reports this as WriteFailed, ExtractFile as Failed.
    EXPECT_EQ(reader.ReadFile(QStringLiteral("EULA.txt"), QStringLiteral("Resources\\Eula\\"), bytes),
              PayloadResult::WriteFailed);
    EXPECT_EQ(reader.ExtractFile(QStringLiteral("EULA.txt"), QStringLiteral("Resources\\Eula\\"), true),
              PayloadResult::Failed);
    EXPECT_TRUE(QDir(outside).isEmpty()) << "a copy went through the link";
}

TEST_F(PayloadSafetyTest, AFolderThatCannotBeMadeForAnotherReasonThanNotFoundGivesNine)
{
    // A level longer than any file system allows: the error is neither "not found" nor "not a
    // folder", also for root.
    const QString tooLong(300, QLatin1Char('x'));
    CPayloadReader reader;
    // Open still succeeds because it creates no folders; the long level matters only once
    // something is unpacked.
    ASSERT_EQ(reader.Open(programWith({{tooLong + QStringLiteral("/file.txt"), "x"}}), nullptr), PayloadResult::Ok);
    reader.SetTargetFolder(path(QStringLiteral("work")));
    EXPECT_EQ(reader.UnpackAll(), PayloadResult::Failed);
    EXPECT_EQ(reader.ExtractFile(QStringLiteral("file.txt"), tooLong, true), PayloadResult::Failed);
    // This also holds when the work folder itself was not made.
    EXPECT_TRUE(QDir(path(QStringLiteral("work"))).isEmpty());
}

} // namespace
