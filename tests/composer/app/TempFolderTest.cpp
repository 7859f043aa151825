// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(TempFolderTest, NumbersFromZeroWhenTheNameIsTakenAndIsPrivate)
{
    QTemporaryDir root;
    TempFolder first(root.path());
    TempFolder second(root.path());
    TempFolder third(root.path());
    EXPECT_EQ(first.path(), root.filePath(QStringLiteral("Zintro/")));
    EXPECT_EQ(second.path(), root.filePath(QStringLiteral("Zintro0/")));
    EXPECT_EQ(third.path(), root.filePath(QStringLiteral("Zintro1/")));
    EXPECT_EQ(QFileInfo(first.path()).permissions() & 0x0077, 0) << "only the owner may enter";

    QTemporaryDir other;
    QFile(other.filePath(QStringLiteral("Zintro"))).open(QIODevice::WriteOnly);
    TempFolder besideAFile(other.path());
    EXPECT_EQ(besideAFile.path(), other.filePath(QStringLiteral("Zintro0/")))
        << "a file of that name counts as taken";
}

TEST(TempFolderTest, NothingIsRecordedWhenTheFolderCannotBeMade)
{
    QTemporaryDir root;
    TempFolder folder(root.filePath(QStringLiteral("missing/deeper")));
    EXPECT_TRUE(folder.path().isEmpty());
    EXPECT_FALSE(folder.exists());
    EXPECT_TRUE(folder.uniqueFileName(QStringLiteral("Text"), QStringLiteral("txt")).isEmpty())
        << "no name may point outside a folder that does not exist";
}

TEST(TempFolderTest, CleanKeepsSubFoldersAndRemoveTakesTheFolder)
{
    QTemporaryDir root;
    TempFolder folder(root.path());
    const QString path = folder.path();
    QFile(path + QStringLiteral("a.jpg")).open(QIODevice::WriteOnly);
    QDir(path).mkdir(QStringLiteral("sub"));
    folder.clean();
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("a.jpg")));
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("sub")).isDir());
    EXPECT_FALSE(folder.remove()) << "a folder with a sub-folder stays";
    QDir(path).rmdir(QStringLiteral("sub"));
    EXPECT_TRUE(folder.remove());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(folder.exists());
}

TEST(TempFolderTest, LeftoversOfOursGoButNotWhatARunningComposerHolds)
{
    QTemporaryDir root;
    TempFolder running(root.path());
    const QString held = running.path();
    QFile(held + QStringLiteral("clip.3gp")).open(QIODevice::WriteOnly);

    const QDir dir(root.path());
    for (const char* name : {"Zintro7", "ZintroX", "Other"}) {
        dir.mkdir(QString::fromLatin1(name));
        QFile(dir.filePath(QString::fromLatin1(name) + QStringLiteral("/f"))).open(QIODevice::WriteOnly);
    }
    TempFolder::removeLeftovers(root.path());
    EXPECT_TRUE(QFile::exists(held + QStringLiteral("clip.3gp"))) << "a held folder must be left";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Zintro7"))));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("ZintroX")))) << "not one of ours";
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("Other"))));

    ASSERT_TRUE(running.remove());
    TempFolder::removeLeftovers(root.path()); // nothing left of ours: must not fail
}

} // namespace
