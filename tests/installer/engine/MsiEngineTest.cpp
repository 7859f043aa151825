// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/engine/MsiEngine.h"

#include "installer/config/Configuration.h"
#include "installer/config/TextReader.h"
#include "platform/msi/PackageEngine.h"
#include "platform/msi/ProductDatabase.h"

#include "TestPackages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using testpackages::PackageRecipe;
using namespace std::chrono_literals;

// Drives CMsiEngine against real packages in a temporary folder and checks its decisions, its
// operations and the posts it makes. The fixture holds two engines over the same machine data:
// m_setup puts products in place directly, and the one inside m_driver is the one under test.
// Start calls return before the work is done, so a test starts an operation, waits for its end
// post in RecordingOwner, and only then looks at files and posts. The recorder also plays the user
// by answering alerts and by calling a cancel hook. Its posts must be cleared before a second
// operation is awaited.
const QString kOtherUpgrade = QStringLiteral("{99999999-2222-3333-4444-555555555555}");

// Collects what the driver posts, as the controller window would receive it.
class RecordingOwner {
public:
    MsiOwner owner()
    {
        // The answer and the cancel hook run before m_lock is taken, because the mutex is not
        // recursive: a hook that led to another post on the same thread would otherwise block on
        // itself.
        return [this](const MsiPost& post) {
            if (post.alert && m_alertAnswer >= 0)
                post.alert->answer(m_alertAnswer);
            if (post.message == UM_MSI_PROGRESS_STEP && m_cancelOnStep)
                m_cancelOnStep();
            const std::lock_guard lock(m_lock);
            // The stored copy shares the alert request, so a test can still read its text and type
            // after the operation has ended.
            m_posts.push_back(post);
            m_changed.notify_all();
        };
    }
    // Waits for the operation's done or failed post.
    MsiPost waitForEnd()
    {
        std::unique_lock lock(m_lock);
        // The predicate is tested before the first sleep, so an end that was posted before this
        // call is found as well. endPost() reads m_posts and relies on the lock held here.
        const bool ended = m_changed.wait_for(lock, 30s, [this] { return endPost() != nullptr; });
        EXPECT_TRUE(ended) << "the operation never reported";
        // The post is copied while the lock is held: endPost() points into m_posts, and a later
        // push_back may move the elements. After 30 s without an end the test fails and gets an
        // empty post.
        return ended ? *endPost() : MsiPost{};
    }
    // Waits for a post of that message.
    bool waitFor(std::uint32_t message)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, 30s, [&] {
            return std::any_of(m_posts.begin(), m_posts.end(), [&](const MsiPost& p) { return p.message == message; });
        });
    }
    std::vector<MsiPost> posts()
    {
        const std::lock_guard lock(m_lock);
        return m_posts;
    }
    // Needed between two operations of one test, because waitForEnd() returns the first end post
    // in the list and would report the earlier operation again.
    void clear()
    {
        const std::lock_guard lock(m_lock);
        m_posts.clear();
    }

    // Set this and the hook before starting an operation; the callback reads both without the
    // lock.
    int m_alertAnswer = 1;  // -1: leave alerts unanswered
    std::function<void()> m_cancelOnStep;

private:
    const MsiPost* endPost() const
    {
        for (const MsiPost& post : m_posts) {
            // The done and failed messages are taken as one range of numbers. The alert is
            // excluded by name, so an alert cannot pass for the end of an operation.
            if (post.message >= UM_MSI_REPAIR_DONE && post.message <= UM_MSI_UNINSTALL_FAILED
                && post.message != UM_MSI_ALERT)
                return &post;
        }
        return nullptr;
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<MsiPost> m_posts;
};

// A configuration read from the text of a "Configuration.icf".
std::unique_ptr<CConfiguration> configurationFrom(const QString& text)
{
    // The text starts with the UTF-16 little-endian byte order mark, and the loop writes the low
    // byte of a character first: '[' (0x5B) becomes 5B 00.
    ByteVector bytes = {0xFF, 0xFE};
    QString crlf = text;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    for (const QChar c : crlf) {
        bytes.push_back(std::uint8_t(c.unicode() & 0xFF));
        bytes.push_back(std::uint8_t(c.unicode() >> 8));
    }
    auto configuration = std::make_unique<CConfiguration>(nullptr);
    CTextReader reader(bytes);
    configuration->Parse(reader);
    return configuration;
}

QString packageSection(int n, const QString& code, const QString& version, const QString& extra = {})
{
    // The number is filled in first and replaces both %1 marks, so 2 gives "[MSI2]" and "p2.zpk".
    // The four texts then go in with one call, so a percent sign in one of them is not taken for a
    // mark. A non-empty `extra` must end with a newline, because callers append the next section
    // directly.
    return QStringLiteral("[MSI%1]\nName=p%1.zpk\nVersion=%2\nUpgradeCode=%3\nProductGUID=%4\n%5")
        .arg(n)
        .arg(version, testpackages::kUpgradeCode, code, extra);
}

class MsiEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before machineDataFolder() is called and before either engine exists, so that both
        // start with the test's own registry root.
        qputenv("ZINTRO_REGISTRY_ROOT", m_root.filePath(QStringLiteral("registry")).toUtf8());
        m_setup = std::make_unique<msi::PackageEngine>(msi::PackageEngine::machineDataFolder());
        m_driver = std::make_unique<CMsiEngine>(
            m_owner.owner(), std::make_unique<msi::PackageEngine>(msi::PackageEngine::machineDataFolder()));
    }
    void TearDown() override
    {
        // The driver goes while the variable is still set, so whatever its destructor does still
        // runs with the test's root.
        m_driver.reset();
        qunsetenv("ZINTRO_REGISTRY_ROOT");
    }

    // Installs directly through the engine, as an earlier run of the installer would have.
    void preinstall(const PackageRecipe& recipe)
    {
        // The product code in the name keeps packages of different products apart; another version
        // of the same product overwrites the file.
        const QString path = m_root.filePath(recipe.productCode + QStringLiteral(".zpk"));
        testpackages::writePackage(path, recipe);
        // The folder is quoted because a temporary path may contain blanks. A failed ASSERT leaves
        // only this helper, and the calling test goes on.
        ASSERT_EQ(m_setup->installProduct(path, QStringLiteral("INSTALLDIR=\"") + target() + u'"'), msi::Success);
    }
    QString target() const { return m_root.filePath(QStringLiteral("apps/Test")); }
    static PackageRecipe recipe(const QString& code, const QString& version)
    {
        PackageRecipe s;
        s.productCode = code;
        s.version = version;
        return s;
    }

    // Members are destroyed in reverse order, so the folder outlasts both engines, and the
    // recorder, whose address the driver's callback holds, outlasts the driver.
    QTemporaryDir m_root;
    RecordingOwner m_owner;
    std::unique_ptr<msi::PackageEngine> m_setup;
    std::unique_ptr<CMsiEngine> m_driver;
};

TEST_F(MsiEngineTest, InstallStateFollowsTheInstalledVersion)
{
    struct Case {
        const char* name;
        QList<QPair<QString, QString>> installed;  // code, version, in install order
        int expected;
    };
    const QString v1 = testpackages::kProductV1;
    const QString v2 = testpackages::kProductV2;
    const Case cases[] = {
        {"NothingInstalled", {}, 2},
        {"SameProduct", {{v1, "1.3.2.0"}}, 12},
        {"SameVersionOtherCode", {{v2, "1.3.2.0"}}, 4},
        {"Newer", {{v2, "1.4.0"}}, 1},
        {"Older", {{v2, "1.2.0"}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [code, version] : c.installed)
            preinstall(recipe(code, version));
        auto configuration = configurationFrom(packageSection(1, v1, QStringLiteral("1.3.2.9")));
        EXPECT_EQ(m_driver->GetInstallState(*configuration), c.expected);
        // Removed again so that the next case starts without a related product; one left over
        // would decide that case's state too.
        for (const auto& [code, version] : c.installed)
            m_setup->configureProduct(code, 0, msi::StateAbsent, QStringLiteral("EXTUI=1"));
    }
    // MainPackage names a section that does not exist, so the configuration has no package to
    // judge and the state is 0.
    EXPECT_EQ(m_driver->GetInstallState(*configurationFrom(QStringLiteral("[GENERAL]\nMainPackage=MSI1\n"))), 0);
}

TEST_F(MsiEngineTest, LastRelatedProductDecidesTheState)
{
    // Records as a machine with two products of one upgrade code would hold them.
    msi::ProductDatabase records;
    // Builds a bare record without installing any files, which lets two products share one upgrade
    // code.
    auto record = [](const QString& code, const QString& version) {
        msi::InstalledProduct p;
        p.productCode = code;
        p.upgradeCode = testpackages::kUpgradeCode;
        p.productName = QStringLiteral("Test Product");
        p.version = version;
        p.installLocation = QStringLiteral("/opt/Test");
        return p;
    };
    ASSERT_TRUE(records.write(record(QStringLiteral("{AAAAAAAA-0000-0000-0000-00000000000A}"), "1.4.0")));
    ASSERT_TRUE(records.write(record(QStringLiteral("{AAAAAAAA-0000-0000-0000-00000000000B}"), "1.2.0")));
    // Version 1.3.0 lies between the two records. 1.4.0 alone would give 1 and 1.2.0 alone would
    // give 2, so the result shows which record was used.
    auto configuration = configurationFrom(packageSection(1, testpackages::kProductV1, QStringLiteral("1.3.0")));
    EXPECT_EQ(m_driver->GetInstallState(*configuration), 2) << "the older product, enumerated last, decides";
    std::vector<RelatedProduct> related;
    ASSERT_TRUE(m_driver->EnumRelatedProducts(testpackages::kUpgradeCode, related));
    EXPECT_EQ(related.size(), 2u) << "records counted as found";
}

TEST_F(MsiEngineTest, PruningKeepsTheMainPackage)
{
    const QString third = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000003}");
    // Packages 1 and 2 are for 64 bits and package 3 for 32 bits. Pruning for a 32-bit system
    // would drop both of the first two, but package 2 is the main one and stays, so only one goes.
    auto configuration = configurationFrom(
        QStringLiteral("[GENERAL]\nMainPackage=MSI2\n") + packageSection(1, testpackages::kProductV1, "1.0.0", "TargetSystem=64\n")
        + packageSection(2, testpackages::kProductV2, "1.0.0", "TargetSystem=64\n")
        + packageSection(3, third, "1.0.0", "TargetSystem=32\n"));
    EXPECT_EQ(m_driver->PruneForTargetSystem(*configuration, false), 1) << "32-bit system drops 64-bit packages";
    ASSERT_EQ(configuration->GetPackageCount(), 2);
    // Removing package 1 shifts the main package forward, so the stored index has to move with it
    // to keep naming the same product.
    EXPECT_EQ(configuration->GetPackage(configuration->GetMainPackageIndex())->productGuid, testpackages::kProductV2);
    EXPECT_EQ(m_driver->PruneForTargetSystem(*configuration, true), 1);
    EXPECT_EQ(configuration->GetPackageCount(), 1);

    // Repair keeps only packages installed in exactly their version; uninstall follows the modes.
    preinstall(recipe(testpackages::kProductV1, "1.0.0"));
    // Product 1 is installed as 1.0.0. Package 3 asks for 2.0.0 and would not qualify for repair,
    // but it is the main package. Repair therefore drops only package 1 and leaves 2, 3 and 4;
    // uninstall then drops package 2 and leaves 3 and 4.
    auto maintenance = configurationFrom(
        QStringLiteral("[GENERAL]\nMainPackage=MSI3\n") + packageSection(1, testpackages::kProductV1, "1.0.0", "Repair=0\n")
        + packageSection(2, testpackages::kProductV1, "1.0.0", "UninstallMode=NO\n")
        + packageSection(3, testpackages::kProductV1, "2.0.0") + packageSection(4, testpackages::kProductV1, "1.0.0"));
    EXPECT_EQ(m_driver->PruneForRepair(*maintenance), 1) << "only the package with Repair=0 goes";
    EXPECT_EQ(maintenance->GetPackageCount(), 3);
    EXPECT_EQ(m_driver->PruneForUninstall(*maintenance), 1) << "only the package with UninstallMode=NO goes";
    EXPECT_EQ(maintenance->GetPackageCount(), 2);
}

TEST_F(MsiEngineTest, RequiredAndBlockingRules)
{
    PackageRecipe required = recipe(QStringLiteral("{BBBBBBBB-0000-0000-0000-000000000001}"), "6.83.0.0");
    required.productName = QStringLiteral("Suite");
    preinstall(required);
    const QString rule = QStringLiteral("UpgradeCode=") + testpackages::kUpgradeCode + u'\n';

    struct Case {
        const char* name;
        const char* bounds;
        // True means that the check lets the setup go on. For a required product that is a match,
        // for a blocking product the lack of one.
        bool holds;
    };
    const Case requiredCases[] = {
        {"NoBounds", "", true},
        {"MinIsExclusive", "VersionMin=6.83.0.0\n", false},
        {"AboveMin", "VersionMin=6.82.9\n", true},
        {"MaxIsExclusive", "VersionMax=6.83.0.5\n", false},  // the same first three numbers
        {"BelowMax", "VersionMax=7.0\n", true},
    };
    for (const Case& c : requiredCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_driver->CheckRequiredProducts(
                      *configurationFrom(QStringLiteral("[REQUIRED PRODUCT]\n") + rule + QString::fromLatin1(c.bounds))),
                  c.holds);
    }
    // No product with this upgrade code is installed, so the rule fails even without version
    // bounds.
    EXPECT_FALSE(m_driver->CheckRequiredProducts(
        *configurationFrom(QStringLiteral("[REQUIRED PRODUCT]\nUpgradeCode=") + kOtherUpgrade + u'\n')));

    const Case blockingCases[] = {
        {"NoBoundsBlocks", "", false},
        {"AboveMinBlocks", "VersionMin=6.0\n", false},
        {"NotAboveMin", "VersionMin=6.83.0.0\n", true},
        {"BelowMaxBlocks", "VersionMax=7.0\n", false},
        {"BothBoundsAroundBlocks", "VersionMin=6.0\nVersionMax=7.0\n", false},
        {"BothBoundsElsewhere", "VersionMin=7.0\nVersionMax=8.0\n", true},
    };
    for (const Case& c : blockingCases) {
        SCOPED_TRACE(c.name);
        QString name;
        QString version;
        const bool passes = m_driver->CheckBlockingProducts(
            *configurationFrom(QStringLiteral("[BLOCKING PRODUCT]\n") + rule + QString::fromLatin1(c.bounds)), name, version);
        EXPECT_EQ(passes, c.holds);
        // The name and version of the blocking product are looked at only when the check refuses.
        if (!passes) {
            EXPECT_EQ(name, QStringLiteral("Suite"));
            EXPECT_EQ(version, QStringLiteral("6.83.0.0"));
        }
    }
}

TEST_F(MsiEngineTest, InstallRepairUninstallThroughTheWorker)
{
    const QString package = m_root.filePath(QStringLiteral("p1.zpk"));
    testpackages::writePackage(package, PackageRecipe{});
    const QString logPath = m_root.filePath(QStringLiteral("p1.log"));
    m_driver->SetLogging({0x100 | 0x2, false});
    // A quote in the folder must stay part of the folder.
    const QString folder = m_root.filePath(QStringLiteral("apps/My \"Test\" REBOOT=FORCE"));
    m_driver->StartInstall(package, folder, m_root.path(), QStringLiteral("installer"), QStringLiteral(" PROP=1 "), {},
                           logPath);
    MsiPost end = m_owner.waitForEnd();
    EXPECT_EQ(end.message, UM_MSI_INSTALL_DONE);
    // If the quote in the folder ended the value early, REBOOT=FORCE would become a property of
    // its own. A result of 0 and the program found below the full folder name show that it did
    // not.
    EXPECT_EQ(end.wParam, 0u) << "no restart was asked for";
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("bin/app"))));
    EXPECT_TRUE(QFile::exists(logPath)) << "no log written";

    const std::vector<MsiPost> posts = m_owner.posts();
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ(posts.front().message, UM_MSI_PROGRESS_RANGE);
    // The range post comes first and sets the upper limit for the positions in the step posts that
    // follow.
    std::uintptr_t range = posts.front().wParam;
    std::uintptr_t last = 0;
    for (const MsiPost& post : posts) {
        if (post.message == UM_MSI_PROGRESS_STEP) {
            EXPECT_GE(post.wParam, last) << "an install only moves forward";
            EXPECT_LE(post.wParam, range);
            last = post.wParam;
        }
    }
    EXPECT_GT(last, range / 2) << "the bar hardly moved";

    QString keyPath;
    EXPECT_TRUE(m_driver->GetComponentPath(testpackages::kProductV1, testpackages::kMainComponent, keyPath));
    // Deleting the key file makes the lookup fail although the product is still installed. keyPath
    // is used again after the repair, so the failed lookup must leave the file's path in it.
    QFile::remove(keyPath);
    EXPECT_FALSE(m_driver->GetComponentPath(testpackages::kProductV1, testpackages::kMainComponent, keyPath));
    m_owner.clear();
    m_driver->StartRepair(testpackages::kProductV1, QStringLiteral("omus"), m_root.path(), QStringLiteral("installer"),
                          logPath);
    EXPECT_EQ(m_owner.waitForEnd().message, UM_MSI_REPAIR_DONE);
    EXPECT_TRUE(QFile::exists(keyPath)) << "repair did not restore the deleted file";

    m_owner.clear();
    m_driver->StartUninstall(testpackages::kProductV1, m_root.path(), QStringLiteral("installer"), {});
    EXPECT_EQ(m_owner.waitForEnd().message, UM_MSI_UNINSTALL_DONE);
    EXPECT_FALSE(QFile::exists(folder));
}

TEST_F(MsiEngineTest, CancelRollsBackAndReports1602)
{
    const QString package = m_root.filePath(QStringLiteral("p1.zpk"));
    PackageRecipe big;
    // Twenty files of 4096 bytes give the install enough steps to be cancelled in the middle of
    // copying.
    for (int i = 0; i < 20; ++i)
        big.files.append({QStringLiteral("data/f%1").arg(i), QByteArray(4096, char('a' + i))});
    testpackages::writePackage(package, big);
    int steps = 0;
    m_owner.m_cancelOnStep = [&] {
        // Comparing with == asks for the cancel once, at the thirtieth step, although steps keep
        // coming during the rollback.
        if (++steps == 30)  // past script generation, among the files
            m_driver->RequestCancel();
    };
    m_driver->StartInstall(package, target(), {}, {}, {}, {}, {});
    const MsiPost end = m_owner.waitForEnd();
    EXPECT_EQ(end.message, UM_MSI_INSTALL_FAILED);
    // A cancel ends as a failed install whose wParam carries the engine's result code, here the
    // one for a user exit.
    EXPECT_EQ(end.wParam, std::uintptr_t(msi::InstallUserExit));
    EXPECT_FALSE(QFile::exists(target())) << "a cancelled install left files";
    EXPECT_FALSE(m_driver->GetCancelFlag()) << "terminate clears the cancel flag";

    bool sawBackward = false;
    // In a step post lParam is 1 for forward and 0 for backward movement, so one 0 is enough to
    // show that the bar ran back.
    for (const MsiPost& post : m_owner.posts())
        sawBackward |= post.message == UM_MSI_PROGRESS_STEP && post.lParam == 0;
    EXPECT_TRUE(sawBackward) << "the rollback's progress did not run backward";
}

TEST_F(MsiEngineTest, ErrorsBecomeAlertsThatWaitForTheAnswer)
{
    PackageRecipe failing;
    // The package installs a script and then runs it; its exit code 3 makes the whole install fail
    // and reappears in the alert's text.
    failing.executables = {{QStringLiteral("bin/setup.sh"), QByteArrayLiteral("#!/bin/sh\nexit 3\n")}};
    failing.postInstall = {{QStringLiteral("bin/setup.sh"), {}}};
    const QString package = m_root.filePath(QStringLiteral("p1.zpk"));
    testpackages::writePackage(package, failing);
    m_driver->StartInstall(package, target(), {}, {}, {}, {}, {});
    const MsiPost end = m_owner.waitForEnd();
    EXPECT_EQ(end.message, UM_MSI_INSTALL_FAILED);
    EXPECT_EQ(end.wParam, std::uintptr_t(msi::InstallFailure));

    std::shared_ptr<AlertRequest> alert;
    for (const MsiPost& post : m_owner.posts()) {
        if (post.message == UM_MSI_ALERT)
            alert = post.alert;
    }
    ASSERT_TRUE(alert) << "no alert posted";
    // The engine's own error carries no number the language file could have: its text is shown whole.
    EXPECT_EQ(alert->messageNumber(), -1);
    EXPECT_EQ(alert->messageText(),
              QStringLiteral("Error 1722. A program run as part of the setup did not finish as expected: "
                             "bin/setup.sh (exit code 3)."));
    // The mask keeps bits 4 to 7, which hold the icon in a Windows message box type, and ignores
    // the button bits below them.
    EXPECT_EQ(alert->messageBoxType() & 0xF0u, 0x10u) << "error icon expected";
}

TEST_F(MsiEngineTest, ShutdownReleasesAnUnansweredAlert)
{
    PackageRecipe failing;
    failing.executables = {{QStringLiteral("bin/setup.sh"), QByteArrayLiteral("#!/bin/sh\nexit 1\n")}};
    failing.postInstall = {{QStringLiteral("bin/setup.sh"), {}}};
    const QString package = m_root.filePath(QStringLiteral("p1.zpk"));
    testpackages::writePackage(package, failing);
    m_owner.m_alertAnswer = -1;
    m_driver->StartInstall(package, target(), {}, {}, {}, {}, {});
    // Shutdown must meet a worker that is already blocked on the alert, so the test first waits
    // until the alert has been posted.
    ASSERT_TRUE(m_owner.waitFor(UM_MSI_ALERT));
    // Without the release this would wait for the user for a quarter of an hour.
    m_driver->Shutdown();
    // Checked without any further wait, so Shutdown may return only once the rollback has removed
    // the files.
    EXPECT_FALSE(QFile::exists(target())) << "the operation did not roll back";
}

TEST_F(MsiEngineTest, MaintenanceActsOnTheInstalledProductCode)
{
    // Installed under one code; the installer's package carries another in the same version.
    preinstall(recipe(testpackages::kProductV2, "1.0.0"));
    auto configuration = configurationFrom(packageSection(1, testpackages::kProductV1, "1.0.0"));
    // State 4 means the same version under a different product code, the situation in which the
    // configured code cannot be used as it is.
    ASSERT_EQ(m_driver->GetInstallState(*configuration), 4);
    // The configured code is passed, which is not installed. The driver has to find the installed
    // product through the upgrade code and remove that one.
    m_driver->StartUninstall(testpackages::kProductV1, {}, {}, {});
    EXPECT_EQ(m_owner.waitForEnd().message, UM_MSI_UNINSTALL_DONE);
    std::vector<RelatedProduct> records;
    // False means that no related product is left, so the installed record is gone as well as the
    // files.
    EXPECT_FALSE(m_driver->EnumRelatedProducts(testpackages::kUpgradeCode, records));
    EXPECT_FALSE(QFile::exists(target()));
}

} // namespace
