// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/PackageEngine.h"

#include "platform/registry/Registry.h"

#include "EngineFixture.h"
#include "TestPackages.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace {

using testpackages::PackageRecipe;

// Drives whole installs, repairs and removals through m_engine and checks what they leave on disk,
// in the registry and in the message stream. Packages are built under m_root, mostly from a
// PackageRecipe, and installed with installArgs(); a test then reads the return code, the files
// under target() and the recorded product properties. Rollback and removal are judged by comparing
// a snapshot from before the operation with one from after it, so the moment of the first snapshot
// matters. Messages arrive in m_messages unless a test sets a handler of its own.
TEST_F(PackageEngineTest, InstallPlacesFilesAndRecord)
{
    const QString path = package(QStringLiteral("v1.zpk"), PackageRecipe{});
    ASSERT_EQ(m_engine->installProduct(path, installArgs()), msi::Success);

    QFile app(file(QStringLiteral("bin/app")));
    ASSERT_TRUE(app.open(QIODevice::ReadOnly));
    EXPECT_EQ(app.readAll(), QByteArray("program one"));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("share/readme.txt"))));
    EXPECT_EQ(productProperty(testpackages::kProductV1, QStringLiteral("VersionString")), QStringLiteral("1.0.0"));
    EXPECT_EQ(productProperty(testpackages::kProductV1, QStringLiteral("InstalledProductName")),
              QStringLiteral("Test Product"));
    QString code;
    // The index counts from 0, so a product at 0 and NoMoreItems at 1 together prove that exactly
    // one product is registered under the upgrade code.
    EXPECT_EQ(m_engine->enumRelatedProducts(testpackages::kUpgradeCode, 0, code), msi::Success);
    EXPECT_EQ(code, testpackages::kProductV1);
    EXPECT_EQ(m_engine->enumRelatedProducts(testpackages::kUpgradeCode, 1, code), msi::NoMoreItems);
    QString keyPath;
    // The result is an install state and not an error code: StateLocal means that the component's
    // key file is in place, and keyPath then holds its full path.
    EXPECT_EQ(m_engine->componentPath(testpackages::kProductV1, testpackages::kMainComponent, keyPath), msi::StateLocal);
    EXPECT_EQ(keyPath, file(QStringLiteral("bin/app")));
    // Reads the hive directly instead of asking the engine, so a record that the engine reports
    // but did not write to the machine hive fails here.
    RegKey record;
    ASSERT_EQ(RegKey::open(RegHive::LocalMachine,
                           QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + testpackages::kProductV1,
                           record),
              RegResult::Success)
        << "no record in the machine hive";
    QString location;
    EXPECT_EQ(record.queryString(QStringLiteral("InstallLocation"), location), RegResult::Success);
    EXPECT_EQ(location, target());

    // The UI sees initialise first and terminate last.
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages.front().type, msi::MessageInitialize);
    EXPECT_EQ(m_messages.back().type, msi::MessageTerminate);
    EXPECT_GT(count(msi::MessageActionStart), 0);
}

// Both repairs work on the same damage, one file deleted and one overwritten. The first must leave
// the overwritten file alone, which is also what gives the second one something to put back, so
// their order can't be swapped.
TEST_F(PackageEngineTest, RepairRestoresMissingAndChangedFilesByMode)
{
    ASSERT_EQ(m_engine->installProduct(package(QStringLiteral("v1.zpk"), PackageRecipe{}), installArgs()), msi::Success);
    // The package that was installed from may be gone; repair works from the engine's copy.
    QFile::remove(m_root.filePath(QStringLiteral("v1.zpk")));
    QFile::remove(file(QStringLiteral("bin/app")));
    QFile changed(file(QStringLiteral("share/readme.txt")));
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
    changed.write("damaged");
    // Closing flushes the buffered bytes to disk; without it the repair could still see an empty
    // file.
    changed.close();
    QString keyPath;
    // The product is still registered, yet its component counts as absent because bin/app, its key
    // file, was deleted above.
    EXPECT_EQ(m_engine->componentPath(testpackages::kProductV1, testpackages::kMainComponent, keyPath), msi::StateAbsent);

    // Asking for StateLocal on a product that is already installed, with REINSTALL=ALL, makes this
    // a repair. The call names a product code and no package path.
    ASSERT_EQ(m_engine->configureProduct(testpackages::kProductV1, msi::kInstallLevelDefault, msi::StateLocal,
                                         QStringLiteral("REINSTALLMODE=\"p\" REINSTALL=ALL EXTUI=1")),
              msi::Success);
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("bin/app")))) << "missing file not put back";
    ASSERT_TRUE(changed.open(QIODevice::ReadOnly));
    EXPECT_EQ(changed.readAll(), QByteArray("damaged")) << "mode p must only restore missing files";
    changed.close();

    // With this mode the file that exists but differs is replaced too: "damaged" becomes "read me"
    // again.
    ASSERT_EQ(m_engine->configureProduct(testpackages::kProductV1, msi::kInstallLevelDefault, msi::StateLocal,
                                         QStringLiteral("REINSTALLMODE=\"omus\" REINSTALL=ALL EXTUI=1")),
              msi::Success);
    ASSERT_TRUE(changed.open(QIODevice::ReadOnly));
    EXPECT_EQ(changed.readAll(), QByteArray("read me")) << "changed file not put back";
}

TEST_F(PackageEngineTest, UninstallLeavesNothing)
{
    // Taken before the package file is written. The package is therefore deleted again before the
    // second snapshot, or it would show up as a difference.
    const auto before = snapshot(m_root.path(), true);
    const QString path = package(QStringLiteral("v1.zpk"), PackageRecipe{});
    ASSERT_EQ(m_engine->installProduct(path, installArgs()), msi::Success);
    QFile::remove(path);
    ASSERT_EQ(m_engine->configureProduct(testpackages::kProductV1, msi::kInstallLevelDefault, msi::StateAbsent,
                                         QStringLiteral("EXTUI=1")),
              msi::Success);
    EXPECT_FALSE(QFile::exists(target())) << "install folder left behind";
    EXPECT_EQ(productProperty(testpackages::kProductV1, QStringLiteral("VersionString")), QStringLiteral("<none>"));
    // The parent of the install folder and the engine's own (now empty) folders may stay, and
    // the machine hive, which must no longer hold the product.
    auto after = snapshot(m_root.path(), true);
    // Entries are matched by prefix and dropped from the later snapshot only, so the comparison
    // also relies on the earlier one having no machine hive yet.
    std::erase_if(after, [](const std::string& entry) { return entry.starts_with("/registry/HKLM.hive"); });
    EXPECT_EQ(after, before);
    // The hive was left out of the comparison, so the product's key is looked up on its own here.
    RegKey record;
    EXPECT_EQ(RegKey::open(RegHive::LocalMachine,
                           QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + testpackages::kProductV1,
                           record),
              RegResult::FileNotFound);
    // Removing the product a second time is reported as UnknownProduct and not as a success with
    // nothing to do.
    EXPECT_EQ(m_engine->configureProduct(testpackages::kProductV1, msi::kInstallLevelDefault, msi::StateAbsent,
                                         QStringLiteral("EXTUI=1")),
              msi::UnknownProduct);
}

TEST_F(PackageEngineTest, NewerPackageReplacesOlderOne)
{
    ASSERT_EQ(m_engine->installProduct(package(QStringLiteral("v1.zpk"), PackageRecipe{}), installArgs()), msi::Success);
    // Both packages carry the same upgrade code, which the recipe can't change. The new product
    // code and the higher version make this a replacement of the installed product.
    PackageRecipe v2;
    v2.productCode = testpackages::kProductV2;
    v2.version = QStringLiteral("2.0.0");
    // Assigning the list drops the default files, so share/readme.txt belongs to the old product
    // alone and can only vanish if that product is really removed. bin/app is in both and must end
    // up with the new content.
    v2.files = {{QStringLiteral("bin/app"), QByteArrayLiteral("program two")}};
    ASSERT_EQ(m_engine->installProduct(package(QStringLiteral("v2.zpk"), v2), installArgs()), msi::Success);

    EXPECT_EQ(productProperty(testpackages::kProductV1, QStringLiteral("VersionString")), QStringLiteral("<none>"));
    EXPECT_EQ(productProperty(testpackages::kProductV2, QStringLiteral("VersionString")), QStringLiteral("2.0.0"));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("share/readme.txt")))) << "old product's file left";
    QFile app(file(QStringLiteral("bin/app")));
    ASSERT_TRUE(app.open(QIODevice::ReadOnly));
    EXPECT_EQ(app.readAll(), QByteArray("program two"));

    // Going back is refused and changes nothing.
    const auto before = snapshot(target());
    EXPECT_EQ(m_engine->installProduct(m_root.filePath(QStringLiteral("v1.zpk")), installArgs()), msi::ProductVersion);
    EXPECT_EQ(snapshot(target()), before);
}

// An upgrade is cancelled at four different points, and each time the machine must be back at
// version 1.0.0. All rounds compare with one snapshot, so a round that rolls back badly also
// spoils the ones after it.
TEST_F(PackageEngineTest, CancelRollsBackEveryStep)
{
    ASSERT_EQ(m_engine->installProduct(package(QStringLiteral("v1.zpk"), PackageRecipe{}), installArgs()), msi::Success);
    PackageRecipe v2;
    v2.productCode = testpackages::kProductV2;
    v2.version = QStringLiteral("2.0.0");
    // Appending keeps the default files, so the upgrade both replaces existing files and adds a
    // new one; rollback has to restore the former and delete the latter.
    v2.files.append({QStringLiteral("share/extra.dat"), QByteArray(5000, 'x')});
    const QString path = package(QStringLiteral("v2.zpk"), v2);
    // Taken after both packages are written and 1.0.0 is installed, so the package files
    // themselves are no difference.
    const auto before = snapshot(m_root.path());

    // Cancel at several points: during script generation, during the removal of the old
    // product and while the new files are placed.
    for (int cancelAt : {2, 8, 10, 12}) {
        SCOPED_TRACE(cancelAt);
        // The messages and the progress count start afresh in each round. Otherwise back() could
        // show the end of an earlier attempt, and the cancel point would not be counted from the
        // start of this one.
        m_messages.clear();
        m_progressSeen = 0;
        m_cancelAtProgress = cancelAt;
        EXPECT_EQ(m_engine->installProduct(path, installArgs()), msi::InstallUserExit);
        EXPECT_EQ(snapshot(m_root.path()), before) << "machine changed by a cancelled install";
        // A cancelled install still has to send the closing message, so that a UI knows it is
        // over.
        EXPECT_EQ(m_messages.back().type, msi::MessageTerminate);
    }
    EXPECT_EQ(productProperty(testpackages::kProductV1, QStringLiteral("VersionString")), QStringLiteral("1.0.0"));
}

TEST_F(PackageEngineTest, FailingPostInstallProgramRollsBack)
{
    PackageRecipe recipe;
    // The script writes to the file named by its first argument and exits with its second. The
    // test can thus tell that it ran and choose whether it succeeds.
    recipe.executables = {{QStringLiteral("bin/setup.sh"), QByteArrayLiteral("#!/bin/sh\necho ran > \"$1\"\nexit $2\n")}};
    const QString marker = m_root.filePath(QStringLiteral("marker"));
    // Exit code 3 makes the install fail after the files are placed. The marker is not one of the
    // package's files, so it survives the rollback and proves that the program was started.
    recipe.postInstall = {{QStringLiteral("bin/setup.sh"), {marker, QStringLiteral("3")}}};
    const QString path = package(QStringLiteral("bad.zpk"), recipe);

    EXPECT_EQ(m_engine->installProduct(path, installArgs()), msi::InstallFailure);
    EXPECT_TRUE(QFile::exists(marker)) << "post-install program did not run";
    EXPECT_FALSE(QFile::exists(target())) << "files of a failed install stayed";
    ASSERT_GT(count(msi::MessageError), 0);
    // One matching message is enough, since other messages surround it. The flag also makes the
    // test fail if none matches.
    bool sawText = false;
    for (const Message& m : m_messages)
        sawText |= m.text.startsWith(QStringLiteral("Error 1722. A program run as part of the setup did not finish"));
    EXPECT_TRUE(sawText) << "error not sent as its formatted text";

    // The same script with exit code 0 installs, which shows that the exit code alone caused the
    // failure and that the rollback left nothing in the way of a new install.
    recipe.postInstall = {{QStringLiteral("bin/setup.sh"), {marker, QStringLiteral("0")}}};
    EXPECT_EQ(m_engine->installProduct(package(QStringLiteral("good.zpk"), recipe), installArgs()), msi::Success);
}

TEST_F(PackageEngineTest, ContentThatDoesNotMatchItsManifestFailsWithoutTrace)
{
    const PackageRecipe recipe;
    const QString path = m_root.filePath(QStringLiteral("forged.zpk"));
    // "program 1ne" is as long as "program one", 11 bytes, so the size in the manifest still fits
    // and only a check of the content can tell them apart. The manifest itself describes the
    // unaltered files.
    testpackages::writeRawArchive(path, {{"manifest.json", testpackages::manifestFor(recipe).toJson()},
                                         {"files/bin/app", "program 1ne"},
                                         {"files/share/readme.txt", "read me"}});
    EXPECT_EQ(m_engine->installProduct(path, installArgs()), msi::InstallFailure);
    EXPECT_FALSE(QFile::exists(target())) << "files of a forged package stayed";
    EXPECT_EQ(productProperty(testpackages::kProductV1, QStringLiteral("VersionString")), QStringLiteral("<none>"));

    // A file of the manifest that the archive lacks is as bad.
    testpackages::writeRawArchive(path, {{"manifest.json", testpackages::manifestFor(recipe).toJson()},
                                         {"files/bin/app", "program one"},
                                         {"files/../../escape", "x"}});
    EXPECT_EQ(m_engine->installProduct(path, installArgs()), msi::InstallFailure);
    EXPECT_FALSE(QFile::exists(target()));
    // The second archive also has an entry whose name climbs out with "..", and nothing may be
    // written under that name outside the install folder.
    EXPECT_FALSE(QFile::exists(m_root.filePath(QStringLiteral("escape"))));
}

TEST_F(PackageEngineTest, CorruptionSweepNeverLeavesHalfAnInstall)
{
    PackageRecipe recipe;
    recipe.files.append({QStringLiteral("data/big.bin"), QByteArray(20000, 'z')});
    const QString path = package(QStringLiteral("v1.zpk"), recipe);
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Kept in memory because the package file is overwritten in every round; each round damages a
    // fresh copy, so the damage doesn't pile up.
    const QByteArray bytes = original.readAll();
    original.close();

    std::uint32_t seed = 12345;  // fixed, so a failure can be replayed
    for (int round = 0; round < 60; ++round) {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on every
        // platform.
        seed = seed * 1103515245u + 12345u;
        QByteArray damaged = bytes;
        // The low bits of such a generator repeat after few steps, so they are shifted out. The
        // remainder keeps the position between 0 and size - 1. Rounds 0, 3, 6 and so on cut the
        // file there, at 0 down to nothing; the others change that one byte. The XOR mask runs
        // from 1 to 128 and is never 0, so the byte always differs.
        const qsizetype at = qsizetype((seed >> 8) % std::uint32_t(damaged.size()));
        if (round % 3 == 0)
            damaged.truncate(at);
        else
            damaged[at] = char(damaged[at] ^ char(1 + (seed & 0x7F)));
        SCOPED_TRACE(at);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(damaged);
        out.close();
        const msi::MsiResult result = m_engine->installProduct(path, installArgs());
        // Success is allowed, as a changed byte need not affect what is installed. The product is
        // then removed, so that the check below holds for both outcomes and the next round starts
        // without it.
        if (result == msi::Success) {
            ASSERT_EQ(m_engine->configureProduct(testpackages::kProductV1, msi::kInstallLevelDefault, msi::StateAbsent,
                                                 QStringLiteral("EXTUI=1")),
                      msi::Success);
        }
        EXPECT_FALSE(QFile::exists(target())) << "damaged package left files behind";
    }
}

TEST_F(PackageEngineTest, HandlerSeesOnlyTheKindsOfItsFilter)
{
    std::vector<std::uint32_t> kinds;
    // Replaces the current handler with one that records kinds, and asks for two of them only. The
    // type is masked first because it can carry other bits beside the kind.
    m_engine->setExternalUi(
        [&](std::uint32_t type, const QString&) {
            kinds.push_back(type & msi::kMessageKindMask);
            return int(msi::IdOk);
        },
        msi::messageBit(msi::MessageProgress) | msi::messageBit(msi::MessageTerminate));
    ASSERT_EQ(m_engine->installProduct(package(QStringLiteral("v1.zpk"), PackageRecipe{}), installArgs()), msi::Success);
    // Without any message the loop below would pass without checking anything, and back() would be
    // undefined.
    ASSERT_FALSE(kinds.empty());
    for (std::uint32_t kind : kinds)
        EXPECT_TRUE(kind == msi::MessageProgress || kind == msi::MessageTerminate) << "filtered kind " << kind;
    EXPECT_EQ(kinds.back(), msi::MessageTerminate);
}

TEST_F(PackageEngineTest, OneOperationAtATime)
{
    const QString path = package(QStringLiteral("v1.zpk"), PackageRecipe{});
    // Starts as Success so that the last check fails if the handler is never called with the
    // initialise message.
    msi::MsiResult nested = msi::Success;
    m_engine->setExternalUi(
        [&](std::uint32_t type, const QString&) {
            // The handler runs inside the outer install, so this second call comes while that one
            // is still under way. It must return at once with an error; waiting for the outer
            // install would never end, as that one waits for the handler.
            if (type == msi::MessageInitialize)
                nested = m_engine->installProduct(path, installArgs());
            return int(msi::IdOk);
        },
        0x75CF);
    EXPECT_EQ(m_engine->installProduct(path, installArgs()), msi::Success);
    EXPECT_EQ(nested, msi::InstallAlreadyRunning);
}

// Each kind of bad input has its own result code, and none of the attempts may leave files or a
// registered product.
TEST_F(PackageEngineTest, RefusesBadInput)
{
    const QString path = package(QStringLiteral("v1.zpk"), PackageRecipe{});
    EXPECT_EQ(m_engine->installProduct(path, QStringLiteral("INSTALLDIR=\"unterminated")), msi::InvalidCommandLine);
    EXPECT_EQ(m_engine->installProduct(m_root.filePath(QStringLiteral("none.zpk")), installArgs()),
              msi::InstallPackageOpenFailed);
    // The command line itself is well formed, so the relative folder is refused as a failed
    // install and not as InvalidCommandLine.
    EXPECT_EQ(m_engine->installProduct(path, QStringLiteral("INSTALLDIR=relative")), msi::InstallFailure);
    // No file of that name was created in this test, so the transform can't be loaded.
    EXPECT_EQ(m_engine->installProduct(path, installArgs() + QStringLiteral(" TRANSFORMS=1031.mst")),
              msi::InstallTransformFailure);
    QString value;
    EXPECT_EQ(m_engine->productInfo(testpackages::kProductV1, QStringLiteral("VersionString"), value), msi::UnknownProduct);
    EXPECT_EQ(m_engine->enumRelatedProducts(QStringLiteral("not a guid"), 0, value), msi::InvalidParameter);
    EXPECT_FALSE(QFile::exists(target()));
}

TEST_F(PackageEngineTest, TransformRenamesProductAndRebootIsReported)
{
    const QString path = package(QStringLiteral("v1.zpk"), PackageRecipe{});
    QFile transform(m_root.filePath(QStringLiteral("1031.mst")));
    ASSERT_TRUE(transform.open(QIODevice::WriteOnly));
    // Only the two values to be changed are given; they take the place of "Test Product" and 1033
    // from the package.
    transform.write(R"({"productName": "Testprodukt", "language": 1031})");
    transform.close();
    // The transform is named without a folder, while the file lies in m_root. REBOOT=Force changes
    // the result code only: the checks below still find the product installed.
    EXPECT_EQ(m_engine->installProduct(path, installArgs() + QStringLiteral(" Transforms=\"1031.mst\" REBOOT=Force")),
              msi::SuccessRebootRequired);
    EXPECT_EQ(productProperty(testpackages::kProductV1, QStringLiteral("InstalledProductName")),
              QStringLiteral("Testprodukt"));
    EXPECT_EQ(productProperty(testpackages::kProductV1, QStringLiteral("Language")), QStringLiteral("1031"));
}

TEST_F(PackageEngineTest, LogFollowsItsMode)
{
    const QString logPath = m_root.filePath(QStringLiteral("install.log"));
    // Attributes of 0 start the log without appending. The mode has no bit for action starts,
    // which is why their lines must be missing from the first log.
    m_engine->enableLog(msi::LogError | msi::LogPropertyDump, logPath, 0);
    const QString path = package(QStringLiteral("v1.zpk"), PackageRecipe{});
    ASSERT_EQ(m_engine->installProduct(path, installArgs()), msi::Success);
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString first = QString::fromUtf8(log.readAll());
    log.close();
    EXPECT_TRUE(first.contains(QStringLiteral("Property: INSTALLDIR = ") + target()));
    EXPECT_FALSE(first.contains(QStringLiteral("Action:"))) << "action starts logged without their bit";

    // The mode is now action starts only, and the append attribute keeps the earlier text. The
    // whole first log must therefore be an exact prefix of the second.
    m_engine->enableLog(msi::LogActionStart, logPath, msi::kLogAttributeAppend);
    ASSERT_EQ(m_engine->configureProduct(testpackages::kProductV1, msi::kInstallLevelDefault, msi::StateAbsent,
                                         QStringLiteral("EXTUI=1")),
              msi::Success);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString both = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(both.startsWith(first)) << "append mode replaced the log";
    EXPECT_TRUE(both.contains(QStringLiteral("Action: Action "))) << both.toStdString();
}

} // namespace
