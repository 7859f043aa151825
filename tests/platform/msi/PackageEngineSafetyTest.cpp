// SPDX-License-Identifier: GPL-3.0-or-later
// The engine runs as root: nothing planted in or beside the install folder, and nothing written
// into its records, may lead it to write or delete outside the product's own files.
#include "platform/msi/PackageEngine.h"

#include "platform/registry/Registry.h"

#include "EngineFixture.h"
#include "TestPackages.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testpackages::PackageRecipe;

// Puts links, folders and edited registry records in the engine's way, kills it or makes its
// writes fail, and then compares the disk with its state before. Files under outside/ stand for
// things that are not the product's: they lie in the same temporary root but beside the install
// folder, so one snapshot can cover both. The kill tests run the install in a forked process and
// then start a new engine over the same data, which has to undo what the dead one left. They rely
// on the fixture's answer() calling a hook for every message, since the messages mark the points
// where the engine can be stopped.
const QString kProductsKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");

// Uses lstat, so for a link it gives the mode of the link itself and not that of its target. The
// mask drops the file type and keeps the permission bits. A missing path gives 0.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Creates the folders above the link as needed. symlink() fails if the name is already taken, so a
// test has to remove what is there first.
void plantLink(const QString& linkPath, const QString& pointsTo)
{
    QDir().mkpath(QFileInfo(linkPath).path());
    ASSERT_EQ(::symlink(QFile::encodeName(pointsTo).constData(), QFile::encodeName(linkPath).constData()), 0)
        << linkPath.toStdString();
}

class PackageEngineSafetyTest : public PackageEngineTest {
protected:
    // An upgrade of the installed first version to a second with one more file.
    QString prepareUpgrade()
    {
        // Only the first version is installed here. The second is merely written to disk and its
        // path returned, so a snapshot taken afterwards is the state an undone upgrade must return
        // to.
        EXPECT_EQ(m_engine->installProduct(package(QStringLiteral("v1.zpk"), PackageRecipe{}), installArgs()), msi::Success);
        PackageRecipe v2;
        v2.productCode = testpackages::kProductV2;
        v2.version = QStringLiteral("2.0.0");
        // At 64 KiB, extra.dat is well above the 16 KiB limit of the disk failure test, whereas
        // the program is a few bytes long.
        v2.files = {{QStringLiteral("bin/app"), QByteArrayLiteral("program two")},
                    {QStringLiteral("share/extra.dat"), QByteArray(64 * 1024, 'x')}};
        return package(QStringLiteral("v2.zpk"), v2);
    }
    // Runs the install in a forked engine that `onMessage` may kill; true when it was killed.
    bool installInChild(const QString& path, const std::function<void(std::uint32_t)>& onMessage)
    {
        // The child works on a copy of the whole fixture. What it changes in m_messages or in
        // captured variables stays invisible to the parent; the two share only what is on disk.
        const pid_t child = ::fork();
        if (child == 0) {
            // The child leaves through _exit(), which runs no destructors. Otherwise its copy of
            // m_root would delete the temporary folder that the parent still needs.
            m_onMessage = onMessage;
            ::_exit(m_engine->installProduct(path, installArgs()) == msi::Success ? 0 : 1);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        // Either a kill or a successful install is a valid outcome. An install that fails by
        // itself exits with 1 and fails the test, so it cannot pass for a finished one.
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status;
        return WIFSIGNALED(status);
    }

    QString outside(const QString& name) const { return m_root.filePath(QStringLiteral("outside/") + name); }
    // Opens the uninstall record of a product, so that a test can change values the engine has
    // written.
    RegKey record(const QString& productCode) const
    {
        RegKey key;
        EXPECT_EQ(RegKey::open(RegHive::LocalMachine, kProductsKey + productCode, key), RegResult::Success);
        return key;
    }
};

TEST_F(PackageEngineSafetyTest, PlantedLinksBesideTheTargetAreNeverWrittenThrough)
{
    writeFile(outside(QStringLiteral("victim")), "victim");
    // Sets the mode to 0600, which differs from the 0644 and 0755 the engine gives its files, so a
    // mode change made through a link would show.
    ASSERT_TRUE(QFile::setPermissions(outside(QStringLiteral("victim")), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The staged name of older engines, and the target itself, both leading out.
    plantLink(file(QStringLiteral("bin/.app.zintro-part")), outside(QStringLiteral("victim")));
    // This link occupies the very name of a packaged file, so the engine has to replace the link
    // and not open it.
    plantLink(file(QStringLiteral("share/readme.txt")), outside(QStringLiteral("victim")));
    PackageRecipe recipe;
    // Adds a file that must be executable, so that both modes the engine sets are checked.
    recipe.executables = {{QStringLiteral("bin/tool"), QByteArrayLiteral("#!/bin/sh\n")}};

    ASSERT_EQ(m_engine->installProduct(package(QStringLiteral("v1.zpk"), recipe), installArgs()), msi::Success);
    EXPECT_EQ(readFile(outside(QStringLiteral("victim"))), QByteArray("victim")) << "written through a planted link";
    EXPECT_EQ(modeOf(outside(QStringLiteral("victim"))), 0600u) << "mode set through a planted link";
    EXPECT_EQ(readFile(file(QStringLiteral("share/readme.txt"))), QByteArray("read me"));
    EXPECT_FALSE(QFileInfo(file(QStringLiteral("share/readme.txt"))).isSymLink()) << "the link was not replaced";
    EXPECT_EQ(modeOf(file(QStringLiteral("share/readme.txt"))), 0644u);
    EXPECT_EQ(modeOf(file(QStringLiteral("bin/tool"))), 0755u);
    // No staged file of this install is left; the planted link is not the engine's to remove.
    const QStringList left = QDir(file(QStringLiteral("bin"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                          | QDir::NoDotAndDotDot);
    // The full listing, hidden names included, would show any temporary file left over in the
    // folder.
    EXPECT_EQ(left, (QStringList{QStringLiteral(".app.zintro-part"), QStringLiteral("app"), QStringLiteral("tool")}));

    // Rolling back puts the replaced link back, still pointing where it did.
    ASSERT_EQ(uninstall(testpackages::kProductV1), msi::Success);
    EXPECT_EQ(readFile(outside(QStringLiteral("victim"))), QByteArray("victim")) << "uninstall removed the link's target";
}

TEST_F(PackageEngineSafetyTest, AFolderInAFilesPlaceIsNeverReplacedOrRemoved)
{
    const QString path = package(QStringLiteral("v1.zpk"), PackageRecipe{});
    // Writing notes makes readme.txt a folder, exactly where the package wants to put a file.
    writeFile(file(QStringLiteral("share/readme.txt/notes")), "mine");

    EXPECT_EQ(m_engine->installProduct(path, installArgs()), msi::InstallFailure);
    EXPECT_TRUE(sawErrorNaming(file(QStringLiteral("share/readme.txt"))));
    EXPECT_EQ(readFile(file(QStringLiteral("share/readme.txt/notes"))), QByteArray("mine")) << "folder replaced";
    // The program is missing again after the failure, so one blocked file undoes the whole install
    // and not just its own part.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("bin/app")))) << "failed install not rolled back";
    EXPECT_EQ(productProperty(testpackages::kProductV1, QStringLiteral("VersionString")), QStringLiteral("<none>"));

    // A folder made where an installed file was is the user's: uninstall leaves it.
    QDir(file(QStringLiteral("share/readme.txt"))).removeRecursively();
    // With the folder gone the same package installs, so the failure above was due to the folder
    // alone.
    ASSERT_EQ(m_engine->installProduct(path, installArgs()), msi::Success);
    ASSERT_TRUE(QFile::remove(file(QStringLiteral("share/readme.txt"))));
    writeFile(file(QStringLiteral("share/readme.txt/notes")), "mine");
    // Succeeds although one recorded file is no longer a file: the engine leaves that path alone
    // and still removes the rest.
    EXPECT_EQ(uninstall(testpackages::kProductV1), msi::Success);
    EXPECT_EQ(readFile(file(QStringLiteral("share/readme.txt/notes"))), QByteArray("mine")) << "uninstall removed a folder";
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("bin/app"))));
}

TEST_F(PackageEngineSafetyTest, LinkedSubfoldersAreNeverFollowed)
{
    // Has the same relative path as a packaged file, so following the planted link would overwrite
    // or delete just this file.
    writeFile(outside(QStringLiteral("share/readme.txt")), "original");
    const auto untouched = snapshot(m_root.filePath(QStringLiteral("outside")));
    const QString path = package(QStringLiteral("v1.zpk"), PackageRecipe{});

    plantLink(file(QStringLiteral("share")), outside(QStringLiteral("share")));
    EXPECT_EQ(m_engine->installProduct(path, installArgs()), msi::InstallFailure) << "install followed the link";
    EXPECT_EQ(snapshot(m_root.filePath(QStringLiteral("outside"))), untouched);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("bin/app"))));

    // Links planted after the install: repair refuses to write through them and uninstall
    // removes nothing behind them.
    ASSERT_TRUE(QFile::remove(file(QStringLiteral("share"))));
    ASSERT_EQ(m_engine->installProduct(path, installArgs()), msi::Success);
    // This time share is a real folder made by the install, so it has to be deleted before a link
    // can take its name.
    ASSERT_TRUE(QDir(file(QStringLiteral("share"))).removeRecursively());
    plantLink(file(QStringLiteral("share")), outside(QStringLiteral("share")));
    EXPECT_EQ(m_engine->configureProduct(testpackages::kProductV1, msi::kInstallLevelDefault, msi::StateLocal,
                                         QStringLiteral("REINSTALLMODE=\"amus\" REINSTALL=ALL EXTUI=1")),
              msi::InstallFailure);
    EXPECT_EQ(snapshot(m_root.filePath(QStringLiteral("outside"))), untouched) << "repair wrote through the link";
    // Uninstall succeeds where repair failed: what lies behind the link is skipped, and the
    // product still counts as removed.
    EXPECT_EQ(uninstall(testpackages::kProductV1), msi::Success);
    EXPECT_EQ(snapshot(m_root.filePath(QStringLiteral("outside"))), untouched) << "uninstall deleted through the link";
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("bin/app"))));
}

TEST_F(PackageEngineSafetyTest, EditedRecordsNeverSteerDeletions)
{
    const QString victim = outside(QStringLiteral("victim"));
    struct Edit {
        const char* name;
        std::function<void(RegKey&)> apply;
        // What uninstalling must return after the edit. Whether it is refused or carried out, the
        // file outside must survive.
        msi::MsiResult uninstallResult;
    };
    // Six of the rows put a path into the record that is not acceptable, and the whole record is
    // then treated as an unknown product. In the last row only the package copy is foreign, so the
    // uninstall goes ahead. The relative paths are chosen to hit: the target is apps/Test below
    // the root, so ../../outside/victim leads exactly to the victim.
    const Edit edits[] = {
        {"file with ..", [](RegKey& k) { k.setValue(QStringLiteral("InstalledFiles"), RegValue::multiString({QStringLiteral("../../outside/victim")})); }, msi::UnknownProduct},
        {"absolute file", [&](RegKey& k) { k.setValue(QStringLiteral("InstalledFiles"), RegValue::multiString({victim})); }, msi::UnknownProduct},
        {"empty location", [](RegKey& k) { k.setValue(QStringLiteral("InstallLocation"), RegValue::string(QString())); }, msi::UnknownProduct},
        {"relative location", [](RegKey& k) { k.setValue(QStringLiteral("InstallLocation"), RegValue::string(QStringLiteral("outside"))); }, msi::UnknownProduct},
        {"location with ..", [this](RegKey& k) { k.setValue(QStringLiteral("InstallLocation"), RegValue::string(target() + QStringLiteral("/../../outside"))); }, msi::UnknownProduct},
        {"unsafe command", [](RegKey& k) {
             RegKey command;
             k.createSubKey(QStringLiteral("PreUninstall\\0000"), command);
             command.setValue(QStringLiteral("Program"), RegValue::string(QStringLiteral("../../outside/victim")));
         }, msi::UnknownProduct},
        {"foreign package copy", [&](RegKey& k) { k.setValue(QStringLiteral("LocalPackage"), RegValue::string(victim)); }, msi::Success},
    };
    const QString path = package(QStringLiteral("v1.zpk"), PackageRecipe{});
    QDir().mkpath(m_root.filePath(QStringLiteral("work")));
    // A relative path in a record would be resolved against the current folder, so the test moves
    // to a known one inside the temporary root.
    ASSERT_TRUE(QDir::setCurrent(m_root.filePath(QStringLiteral("work"))));
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        // Written anew for each row, so that damage done by one row does not carry over to the
        // next.
        writeFile(victim, "victim");
        ASSERT_EQ(m_engine->installProduct(path, installArgs()), msi::Success);
        RegKey key = record(testpackages::kProductV1);
        edit.apply(key);
        EXPECT_EQ(uninstall(testpackages::kProductV1), edit.uninstallResult);
        EXPECT_EQ(readFile(victim), QByteArray("victim")) << "a recorded path deleted a foreign file";
        // Unknown in either case: after a refusal because the record is still unacceptable, after
        // a successful uninstall because it is gone.
        EXPECT_EQ(m_engine->configureProduct(testpackages::kProductV1, msi::kInstallLevelDefault, msi::StateLocal,
                                             QStringLiteral("REINSTALL=ALL EXTUI=1")),
                  msi::UnknownProduct);
        // Clean up for the next row, from a record the engine wrote itself.
        ASSERT_EQ(m_engine->installProduct(path, installArgs()), msi::Success);
        ASSERT_EQ(uninstall(testpackages::kProductV1), msi::Success);
    }
    EXPECT_TRUE(QDir(m_root.filePath(QStringLiteral("work"))).isEmpty()) << "deleted relative to the current folder";
}

TEST_F(PackageEngineSafetyTest, RemovingAProductRemovesOnlyItsOwnRecord)
{
    ASSERT_EQ(m_engine->installProduct(package(QStringLiteral("v1.zpk"), PackageRecipe{}), installArgs()), msi::Success);
    // A second record whose stored product code names the first product.
    const QString other = QStringLiteral("{BBBBBBBB-0000-0000-0000-000000000001}");
    RegKey key;
    // The key is named after one product while its ProductCode value names another. Uninstalling
    // must go by the key; going by the value would remove the record of the first product.
    ASSERT_EQ(RegKey::create(RegHive::LocalMachine, kProductsKey + other, key), RegResult::Success);
    key.setValue(QStringLiteral("ProductCode"), RegValue::string(testpackages::kProductV1));
    key.setValue(QStringLiteral("UpgradeCode"), RegValue::string(QStringLiteral("{BBBBBBBB-0000-0000-0000-0000000000FF}")));
    key.setValue(QStringLiteral("DisplayVersion"), RegValue::string(QStringLiteral("1.0")));
    key.setValue(QStringLiteral("InstallLocation"), RegValue::string(m_root.filePath(QStringLiteral("other"))));

    EXPECT_EQ(uninstall(other), msi::Success);
    EXPECT_EQ(productProperty(other, QStringLiteral("VersionString")), QStringLiteral("<none>"));
    EXPECT_EQ(productProperty(testpackages::kProductV1, QStringLiteral("VersionString")), QStringLiteral("1.0.0"))
        << "removing one product removed another's record";
    // The record is not all that must survive: the files of the first product have to be there as
    // well.
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("bin/app"))));
}

TEST_F(PackageEngineSafetyTest, AnEngineKilledMidInstallIsUndoneByTheNextOne)
{
    const QString path = prepareUpgrade();
    const auto before = snapshot(m_root.path());
    // Kill the engine at each message it sends before the install is over: while it removes
    // the old version, places files, publishes the record.
    int killAt = 1;
    // Each round dies one message later than the one before. Once killAt is larger than the number
    // of messages sent, the child finishes the upgrade and the loop ends.
    for (;; ++killAt) {
        SCOPED_TRACE(killAt);
        int seen = 0;
        const bool killed = installInChild(path, [&](std::uint32_t type) {
            // SIGKILL cannot be caught, so the child gets no chance to clean up. MessageTerminate
            // is left out of the count because by then the install is over.
            if (type != msi::MessageTerminate && ++seen == killAt)
                ::raise(SIGKILL);
        });
        if (!killed)
            break;
        // Creating the new engine is all that happens between the kill and the comparison, so the
        // undoing has to take place without any further call.
        restartEngine();
        // Fatal, because every later round would otherwise begin from a damaged state.
        ASSERT_EQ(snapshot(m_root.path()), before) << "the next engine did not undo the killed one";
    }
    // Guards against passing without a test: had the child finished in the first rounds, the loop
    // would have ended after hardly any kill.
    EXPECT_GT(killAt, 10) << "too few points of the install were tried";
    // The last child completed the upgrade in its own process, so the parent needs a new engine
    // over that data before it asks for the products.
    restartEngine();
    EXPECT_EQ(productProperty(testpackages::kProductV2, QStringLiteral("VersionString")), QStringLiteral("2.0.0"));
    EXPECT_EQ(productProperty(testpackages::kProductV1, QStringLiteral("VersionString")), QStringLiteral("<none>"));
    EXPECT_FALSE(QFile::exists(m_root.filePath(QStringLiteral("registry/Installer/Rollback")))) << "journal left";
}

TEST_F(PackageEngineSafetyTest, AnEngineKilledWhileRollingBackIsUndoneByTheNextOne)
{
    const QString path = prepareUpgrade();
    const auto before = snapshot(m_root.path());
    // Three points within the rollback, counted in progress messages from its start, so that it is
    // interrupted at different depths.
    for (int killAt : {1, 3, 5}) {
        SCOPED_TRACE(killAt);
        int seen = 0;
        bool rollingBack = false;
        // Set before the fork so that the child inherits it: from its thirteenth progress message
        // on the child is told to cancel, which makes the engine roll back.
        m_cancelAtProgress = 13;
        m_progressSeen = 0;
        EXPECT_TRUE(installInChild(path, [&](std::uint32_t type) {
            // Works because answer() stores a message before it calls the hook, so back() is the
            // one being handled.
            if (type == msi::MessageActionStart && m_messages.back().text.contains(QStringLiteral("Rollback")))
                rollingBack = true;
            // Progress messages of the install itself do not count; only those after the rollback
            // has begun do.
            if (rollingBack && (type & msi::kMessageKindMask) == msi::MessageProgress && ++seen == killAt)
                ::raise(SIGKILL);
        })) << "the rollback was not reached";
        // The new engine finds an upgrade that was half undone and has to finish the job, back to
        // the installed first version.
        restartEngine();
        EXPECT_EQ(snapshot(m_root.path()), before);
    }
}

TEST_F(PackageEngineSafetyTest, ADiskFailureWhilePlacingFilesIsRolledBack)
{
    const QString path = prepareUpgrade();
    const auto before = snapshot(m_root.path());
    {
        // Both packages were written before the limit applies, and the inner block ends it before
        // the checks. The 64 KiB file cannot be written under a limit of 16 KiB, while the small
        // program can, so the failure comes in the middle of placing files.
        const testsupport::FileSizeLimit fullDisk(16 * 1024);
        EXPECT_EQ(m_engine->installProduct(path, installArgs()), msi::InstallFailure);
    }
    // The message has to name the file that could not be written, so that the user can see where
    // it failed.
    EXPECT_TRUE(sawErrorNaming(file(QStringLiteral("share/extra.dat"))));
    EXPECT_EQ(snapshot(m_root.path()), before) << "the failed upgrade was not rolled back";
    EXPECT_EQ(productProperty(testpackages::kProductV1, QStringLiteral("VersionString")), QStringLiteral("1.0.0"));
    // The same engine object and the same package, now without the limit: the failed attempt must
    // leave nothing behind that blocks a second one.
    EXPECT_EQ(m_engine->installProduct(path, installArgs()), msi::Success) << "the engine did not recover";
}

} // namespace
