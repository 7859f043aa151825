// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exercises how TempFolder picks, locks, cleans and removes its folder, and how removeLeftovers
// tells abandoned folders from those in use. A living TempFolder holds its folder, so the tests
// control what is in use by keeping objects alive or removing them. Hidden and system entries are
// listed here too, so a dot-named staging folder or a dangling link would show up.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(TempFolderTest, NumbersFromZeroWhenTheNameIsTakenAndIsPrivate)
{
    QTemporaryDir root;
    // The three objects live at the same time and so compete for names: the first gets the plain
    // one, and the next two get the numbers 0 and 1.
    TempFolder first(root.path());
    TempFolder second(root.path());
    TempFolder third(root.path());
    EXPECT_EQ(first.path(), root.filePath(QStringLiteral("Zintro/")));
    EXPECT_EQ(second.path(), root.filePath(QStringLiteral("Zintro0/")));
    EXPECT_EQ(third.path(), root.filePath(QStringLiteral("Zintro1/")));
    // In QFile's permission flags the mask 0x0077 covers read, write and execute for the group and
    // for others. The owner's bits lie outside it.
    EXPECT_EQ(QFileInfo(first.path()).permissions() & 0x0077, 0) << "only the owner may enter";

    QTemporaryDir other;
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(other.filePath(QStringLiteral("Zintro"))).open(QIODevice::WriteOnly);
    TempFolder besideAFile(other.path());
    EXPECT_EQ(besideAFile.path(), other.filePath(QStringLiteral("Zintro0/")))
        << "a file of that name counts as taken";
}

TEST(TempFolderTest, NothingIsRecordedWhenTheFolderCannotBeMade)
{
    QTemporaryDir root;
    // The parent folder does not exist, and TempFolder is expected to fail instead of creating it.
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
    // A refused removal leaves the object usable: once the sub-folder is gone, the second call
    // succeeds on the same folder.
    EXPECT_FALSE(folder.remove()) << "a folder with a sub-folder stays";
    QDir(path).rmdir(QStringLiteral("sub"));
    EXPECT_TRUE(folder.remove());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(folder.exists());
}

TEST(TempFolderTest, LeftoversOfOursGoButNotWhatARunningComposerHolds)
{
    QTemporaryDir root;
    // Has to live through the clean-up below, because its hold on the folder is what
    // removeLeftovers must respect.
    TempFolder running(root.path());
    const QString held = running.path();
    QFile(held + QStringLiteral("clip.3gp")).open(QIODevice::WriteOnly);

    const QDir dir(root.path());
    // Only Zintro7 fits the pattern of the name followed by a number. Each folder gets a file, so
    // the leftover has to be removed together with its contents.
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

TEST(TempFolderTest, AFolderIsNamedOnlyOnceLockedAndNeverThroughALink)
{
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    // symlink takes the target first and the new link second, so the first name TempFolder tries
    // now leads to a folder elsewhere.
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(),
                        QFile::encodeName(root.filePath(QStringLiteral("Zintro"))).constData()),
              0);
    TempFolder folder(root.path());
    EXPECT_EQ(folder.path(), root.filePath(QStringLiteral("Zintro0/"))) << "a link of that name counts as taken";
    EXPECT_TRUE(entriesOf(elsewhere.path()).isEmpty()) << "the folder was made through the link";
    // QDir sorts by name by default, so the order of the expected list is fixed.
    EXPECT_EQ(entriesOf(root.path()), (QStringList{QStringLiteral("Zintro"), QStringLiteral("Zintro0")}))
        << "a staging folder was left";
    // The lock file is already inside when the folder has its final name, and nothing else is.
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QLatin1String(TempFolder::kLockFileName)});
}

TEST(TempFolderTest, ACleanUpRunningMeanwhileNeverTakesAFolderInUse)
{
    QTemporaryDir root;
    // A second process plays another composer that cleans up, so the two sides really run at the
    // same time.
    const pid_t cleaner = ::fork();
    ASSERT_GE(cleaner, 0);
    // The child leaves through _exit, which runs no destructors. A normal return would let its
    // copy of root delete the folder that the parent is still using.
    if (cleaner == 0) {
        for (int i = 0; i < 3000; ++i)
            TempFolder::removeLeftovers(root.path());
        ::_exit(0);
    }
    // Each round makes, uses and removes a folder while the child keeps sweeping. A gap between
    // making a folder and locking it would show as an empty path, a failed open or a missing lock
    // file.
    for (int i = 0; i < 300; ++i) {
        TempFolder folder(root.path());
        const QString path = folder.path();
        ASSERT_FALSE(path.isEmpty());
        QFile file(path + QStringLiteral("part.jpg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << "the folder in use was taken by the clean-up, round " << i;
        file.close();
        ASSERT_TRUE(QFile::exists(path + QLatin1String(TempFolder::kLockFileName)));
        ASSERT_TRUE(folder.remove());
    }
    int status = 0;
    // Waiting here keeps root alive until the child has stopped working in it.
    ASSERT_EQ(::waitpid(cleaner, &status, 0), cleaner);
    EXPECT_TRUE(WIFEXITED(status));
}

} // namespace
