// SPDX-License-Identifier: GPL-3.0-or-later
// The controller end to end over a loose-file payload of small packages: modes, page flow,
// the install chain with its custom actions, restart, registry, repair and uninstall.
#include "installer/config/Configuration.h"
#include "installer/controller/MainWindow.h"
#include "installer/pages/InstallerPage.h"
#include "installer/pages/ProgressPage.h"
#include "installer/pages/StepBar.h"
#include "installer/windows/Progressbar.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/WindowMessage.h"
#include "platform/msi/PackageEngine.h"
#include "platform/registry/Registry.h"
#include "tests/installer/controller/ControllerFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

using controllertest::ControllerFixture;
using controllertest::TestPackage;

namespace {

// Runs with this switch end with no alert recorded. Tests that must inspect an alert pass
// /SILENT=E instead.
const QString kSilent = QStringLiteral("/SILENT=1");

// Puts the files into the fixture's own folder, where the tests look for them afterwards. Later
// runs on the same fixture leave this switch out and still have to find the installed product.
QString target(const ControllerFixture& fixture)
{
    return QStringLiteral("/TARGET=") + fixture.target();
}

// Asks a separate engine over the machine data folder, so the answer comes from what was recorded
// there and not from the controller's own objects. Index 0 requests the first product related to
// the package's 'u' GUID, and one hit is enough.
bool isInstalled(const QString& stem)
{
    msi::PackageEngine engine(msi::PackageEngine::machineDataFolder());
    QString code;
    return engine.enumRelatedProducts(ControllerFixture::guidOf(stem, 'u'), 0, code) == msi::Success;
}

// Any result other than Success counts as absent, so a key that exists but cannot be opened also
// gives false.
bool keyExists(const QString& path)
{
    RegKey key;
    return RegKey::open(RegHive::LocalMachine, path, key) == RegResult::Success;
}

// Parent of the keys kept for each product: a test appends a backslash and a product GUID to reach
// one of them.
const QString kInstallerKey = QStringLiteral("SOFTWARE\\Testmaker\\Installer");

} // namespace

// Common actions run first in the listed order and closing actions run last. Around each package,
// the actions before and after it run in reverse of their listed order: {preA1, preA2} is recorded
// as preA2, preA1.
TEST(InstallFlow, CustomActionsRunInOrderAroundEachPackage)
{
    struct Case {
        const char* name;
        std::vector<TestPackage> packages;
        QStringList expected;
    };
    // In the second case B lists postB1, postB2 and is expected as postB2, postB1. C has no action
    // before it, so postC follows postB1 directly.
    const Case cases[] = {
        {"one package",
         {{QStringLiteral("A"), QStringLiteral("1.0.0"), {QStringLiteral("preA1"), QStringLiteral("preA2")},
           {QStringLiteral("postA")}, {}}},
         {QStringLiteral("common1"), QStringLiteral("common2"), QStringLiteral("preA2"), QStringLiteral("preA1"),
          QStringLiteral("postA"), QStringLiteral("closing")}},
        {"three packages",
         {{QStringLiteral("A"), QStringLiteral("1.0.0"), {QStringLiteral("preA")}, {QStringLiteral("postA")}, {}},
          {QStringLiteral("B"), QStringLiteral("1.0.0"), {QStringLiteral("preB")}, {QStringLiteral("postB1"), QStringLiteral("postB2")}, {}},
          {QStringLiteral("C"), QStringLiteral("1.0.0"), {}, {QStringLiteral("postC")}, {}}},
         {QStringLiteral("common1"), QStringLiteral("common2"), QStringLiteral("preA"), QStringLiteral("postA"),
          QStringLiteral("preB"), QStringLiteral("postB2"), QStringLiteral("postB1"), QStringLiteral("postC"),
          QStringLiteral("closing")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded actions are compared as a whole list, so an entry left over from the
        // previous case would fail the comparison. Each case therefore gets a fixture of its own.
        ControllerFixture fixture;
        ASSERT_TRUE(fixture.isReady());
        ASSERT_TRUE(fixture.writePayload(c.packages, {}, {QStringLiteral("common1"), QStringLiteral("common2")},
                                         {QStringLiteral("closing")}));
        ASSERT_TRUE(fixture.run({kSilent, target(fixture)})) << "the install did not end";
        EXPECT_EQ(fixture.exitCode, 0);
        // Equality checks order, count and absence of extra entries at once. An action that ran
        // twice would fail here just like one that is missing.
        EXPECT_EQ(*fixture.actions, c.expected);
        for (const TestPackage& package : c.packages)
            EXPECT_TRUE(isInstalled(package.stem)) << qPrintable(package.stem);
        // Both cases contain package A, so its file can be checked without looking at the case.
        EXPECT_TRUE(QFile::exists(fixture.target() + QStringLiteral("/A.txt")));
        EXPECT_TRUE(fixture.alerts.empty()) << "alerts must be silent";
    }
}

// Install, repair and uninstall run one after the other on a single fixture, because each run has
// to find what the one before it left behind.
TEST(InstallFlow, LanguageIsRecordedAndRemovedWithTheManufacturerKeys)
{
    ControllerFixture fixture;
    ASSERT_TRUE(fixture.writePayload({{QStringLiteral("A")}, {QStringLiteral("B")}}));
    ASSERT_TRUE(fixture.run({kSilent, target(fixture)}));
    RegKey key;
    std::uint32_t lcid = 0;
    // The language is looked up below the 'p' GUID of B, the last package in the payload. ASSERT
    // is used because the query that follows needs an open key.
    ASSERT_EQ(RegKey::open(RegHive::LocalMachine, kInstallerKey + u'\\' + ControllerFixture::guidOf(QStringLiteral("B"), 'p'), key),
              RegResult::Success);
    EXPECT_EQ(key.queryDword(QStringLiteral("LangID"), lcid), RegResult::Success);
    // 1033 is 0x0409, the Windows language identifier for English (United States).
    EXPECT_EQ(lcid, 1033u);

    // A second run sees the product and, silent, repairs it: the deleted file comes back.
    ASSERT_TRUE(QFile::remove(fixture.target() + QStringLiteral("/B.txt")));
    // No target is passed this time, yet the file must return to the first run's folder, so the
    // repair has to take the location from the installed product.
    ASSERT_TRUE(fixture.run({kSilent}));
    EXPECT_EQ(fixture.controller()->GetMode(), kModeMaintenance);
    EXPECT_TRUE(QFile::exists(fixture.target() + QStringLiteral("/B.txt"))) << "repair did not restore the file";

    ASSERT_TRUE(fixture.run({kSilent, QStringLiteral("/X")}));
    EXPECT_EQ(fixture.exitCode, 0);
    EXPECT_FALSE(isInstalled(QStringLiteral("A")));
    EXPECT_FALSE(isInstalled(QStringLiteral("B")));
    // Removing the products must also remove the parent keys that have become empty, up to but not
    // including SOFTWARE. The next check holds that upper limit.
    EXPECT_FALSE(keyExists(QStringLiteral("SOFTWARE\\Testmaker"))) << "empty manufacturer key left behind";
    EXPECT_TRUE(keyExists(QStringLiteral("SOFTWARE"))) << "SOFTWARE itself must stay";
}

// The request comes from B, the middle package, and C still follows it. The single alert and
// single reboot show that the request is held and raised once for the whole chain.
TEST(InstallFlow, RestartRequestGivesThePromptAfterTheLastPage)
{
    ControllerFixture fixture;
    ASSERT_TRUE(fixture.writePayload({{QStringLiteral("A")},
                                      {QStringLiteral("B"), QStringLiteral("1.0.0"), {}, {}, QStringLiteral("REBOOT=FORCE")},
                                      {QStringLiteral("C")}}));
    // With the answer 6 the fixture counts one reboot. The autostart test answers 7 to the same
    // prompt and counts none.
    fixture.alertAnswer = 6;
    // Only alerts are shown.
    ASSERT_TRUE(fixture.run({QStringLiteral("/SILENT=E"), target(fixture)}));
    // ASSERT rather than EXPECT, since the lines below read element 0 and that would be undefined
    // on an empty list.
    ASSERT_EQ(fixture.alerts.size(), 1u);
    EXPECT_TRUE(fixture.alerts[0].text.contains(QStringLiteral("restart"), Qt::CaseInsensitive))
        << qPrintable(fixture.alerts[0].text);
    EXPECT_EQ(fixture.alerts[0].type, 4);
    EXPECT_EQ(fixture.reboots, 1);
    EXPECT_FALSE(fixture.actions->contains(QStringLiteral("launch:")));
}

// Version 2.0.0 is installed first, then the payload is rewritten as 1.0.0 on the same fixture, so
// the second run meets a newer product than the one it carries.
TEST(InstallFlow, NewerInstalledVersionEndsWithOneAlertAndNoPage)
{
    ControllerFixture fixture;
    ASSERT_TRUE(fixture.writePayload({{QStringLiteral("A"), QStringLiteral("2.0.0")}}));
    ASSERT_TRUE(fixture.run({kSilent, target(fixture)}));
    ASSERT_TRUE(fixture.writePayload({{QStringLiteral("A"), QStringLiteral("1.0.0")}}));
    ASSERT_TRUE(fixture.run({QStringLiteral("/SILENT=E")}));
    EXPECT_EQ(fixture.controller()->GetMode(), kModeNewerInstalled);
    // The version check has to end the run before any page is created, so the count is zero and
    // not merely a set of hidden pages.
    EXPECT_EQ(fixture.controller()->GetPageCount(), 0);
    // The first run used /SILENT=1, which shows no alert, so the one counted here belongs to the
    // refused run.
    ASSERT_EQ(fixture.alerts.size(), 1u);
    EXPECT_NE(fixture.exitCode, 0);
}

// A is cut to 10 bytes after the payload is written, so the file is still present under its
// expected name but no longer holds a whole package. B itself is intact and must be left out only
// because A failed before it.
TEST(InstallFlow, FailedPackageEndsTheChainOnTheInterruptionPage)
{
    ControllerFixture fixture;
    ASSERT_TRUE(fixture.writePayload({{QStringLiteral("A")}, {QStringLiteral("B")}}));
    // The first package is damaged: the chain must end instead of waiting for it forever.
    QFile::resize(fixture.folder() + QStringLiteral("/Installations/A/A.msi"), 10);
    ASSERT_TRUE(fixture.run({QStringLiteral("/SILENT=E"), target(fixture)})) << "the chain did not end";
    EXPECT_EQ(fixture.exitCode, 1);
    EXPECT_FALSE(isInstalled(QStringLiteral("B")));
    // Stops the test here if no alert came, because back() on an empty vector is undefined.
    ASSERT_FALSE(fixture.alerts.empty());
    // The failure text, a blank line, then what the result means.
    EXPECT_TRUE(fixture.alerts.back().text.contains(QStringLiteral("\n\n"))) << qPrintable(fixture.alerts.back().text);
}

// Uses create and Initialize instead of run, so the test itself makes each page change and can
// look at the state in between.
TEST(InstallFlow, PageFlowBackCancelAndClosing)
{
    ControllerFixture fixture;
    ASSERT_TRUE(fixture.writePayload({{QStringLiteral("A")}}));
    CMainWindow& controller = fixture.create({target(fixture)});
    controller.Initialize();
    // Index 0 is the interruption page, which stands outside the normal sequence. The wizard
    // therefore begins at 1.
    ASSERT_EQ(controller.GetCurrentPageIndex(), 1);
    EXPECT_EQ(controller.GetCurrentPage()->GetPageName(), QStringLiteral("WelcomePage"));
    EXPECT_EQ(controller.GetStepBar()->GetStepCount(), 5);
    EXPECT_EQ(controller.GetStepBar()->GetCurrentStep(), 1);

    QString eula;
    QString format;
    // The call hands back a path inside the product work folder together with the file's
    // extension. The copy found there must match the EULA in the source tree byte for byte.
    ASSERT_TRUE(controller.GetEulaPath(eula, format));
    EXPECT_EQ(format, QStringLiteral(".txt"));
    EXPECT_TRUE(eula.startsWith(controller.GetProductWorkFolder()));
    QFile extracted(eula);
    QFile shipped(QStringLiteral(ZINTRO_PAYLOAD_SOURCE_DIR "/Resources/Eula/EULA_eng-us.txt"));
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly) && shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(extracted.readAll(), shipped.readAll());

    // Moves from page 1 to page 2, so that Cancel has a page to hide which is neither the first
    // page nor the interruption page.
    controller.Next();
    controller.Cancel();
    EXPECT_EQ(controller.GetCurrentPageIndex(), 0) << "Cancel shows the interruption page";
    EXPECT_TRUE(controller.GetPage(0)->IsShown());
    EXPECT_FALSE(controller.GetPage(2)->IsShown());
    const QString folder = QStringLiteral(ZINTRO_TEST_OUTPUT_DIR) + QStringLiteral("/installer/controller");
    QDir().mkpath(folder);
    EXPECT_TRUE(controller.GetPage(0)->GetHandle()->grab().save(folder + QStringLiteral("/interruption-stand-in.png")));

    // Leaves the interruption page and starts the sequence again at page 1, not at page 2 where
    // Cancel was pressed. That also sets up the next step, which needs the first page.
    controller.RestartOperation();
    EXPECT_EQ(controller.GetCurrentPageIndex(), 1);
    controller.Back();
    // Closing is not finished when Back returns, so events have to be processed until the fixture
    // has seen it.
    ASSERT_TRUE(fixture.spinUntil([&] { return fixture.closed; })) << "Back on page 1 must close";
    // The controller and page objects outlive the close, but the window behind the page is gone.
    // Code that runs after closing must expect a null handle.
    EXPECT_EQ(controller.GetPage(0)->GetHandle(), nullptr);
}

// Exit during an operation works in two stages: the state changes and the page disappears at once,
// while the program closes only after the aborted operation has ended.
TEST(InstallFlow, ExitDuringAnOperationClosesWhenItEnds)
{
    ControllerFixture fixture;
    ASSERT_TRUE(fixture.writePayload({{QStringLiteral("A")}}));
    CMainWindow& controller = fixture.create({QStringLiteral("/SILENT=W"), target(fixture)});
    controller.Initialize();
    controller.StartOperation(kModeInstall);
    // Called straight after StartOperation with no event processing in between, so the operation
    // has had no chance to report its end to the controller.
    controller.Exit();
    EXPECT_EQ(controller.GetState(), ControllerState::Closing);
    EXPECT_FALSE(controller.GetCurrentPage()->GetHandle()->isVisible()) << "pages disappear at once";
    ASSERT_TRUE(fixture.spinUntil([&] { return fixture.closed; })) << "the aborted install must end the program";
}

// No install runs here. The progress callbacks are called by hand with fixed values, so the
// picture and the percentages come out the same each time.
TEST(InstallFlow, ProgressPageMidInstallScreenshot)
{
    ControllerFixture fixture;
    ASSERT_TRUE(fixture.writePayload({{QStringLiteral("A")}, {QStringLiteral("B")}, {QStringLiteral("C")}}));
    CMainWindow& controller = fixture.create({QStringLiteral("/SILENT=P"), target(fixture)});
    controller.Initialize();
    auto* page = dynamic_cast<CProgressPage*>(controller.GetPage(4));
    ASSERT_NE(page, nullptr);
    page->Show(0, 0);
    page->OnPackageCount(3);
    page->OnPackage(1, 3, QStringLiteral("Package B"));
    page->OnSetRange(200);
    page->OnStep(120);
    // The page was shown directly and not reached through Next, so the step bar has to be moved to
    // the matching step by hand.
    controller.GetStepBar()->Reset();
    for (int i = 0; i < 4; ++i)
        controller.GetStepBar()->StepForward();
    const QString folder = QStringLiteral(ZINTRO_TEST_OUTPUT_DIR) + QStringLiteral("/installer/controller");
    QDir().mkpath(folder);
    const QImage shot = page->GetHandle()->grab().toImage();
    // grab() delivers device pixels, so this size holds at a display scale of 1.
    EXPECT_EQ(shot.size(), QSize(607, 489));
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/progress-page-mid-install.png")));
    // The cut-out reaches the right edge of the page: 470 + 137 = 607.
    EXPECT_TRUE(shot.copy(470, 25, 137, 45).save(folder + QStringLiteral("/step-bar.png")));
    // Each package counts for 1000 on the total bar. Package index 1 starts at 1000, and step 120
    // of 200 adds 600, so 1600 of 3000 gives 53 after rounding down.
    EXPECT_EQ(page->GetTotalPercent(), 53);
    EXPECT_EQ(page->GetCurrentPercent(), 60);
    controller.Exit();
    // Lets the close finish while the fixture still exists, since the callback refers to it.
    fixture.spinUntil([&] { return fixture.closed; });
}

// Drives the page's callbacks directly to pin down the limits: the share of each package, the
// point at which Cancel locks, a range of zero, and the release of the lock.
TEST(InstallFlow, ProgressBarArithmeticAndCancelLock)
{
    ControllerFixture fixture;
    ASSERT_TRUE(fixture.writePayload({{QStringLiteral("A")}}));
    CMainWindow& controller = fixture.create({QStringLiteral("/SILENT=P"), target(fixture)});
    controller.Initialize();
    auto* page = dynamic_cast<CProgressPage*>(controller.GetPage(4));
    ASSERT_NE(page, nullptr);
    page->OnPackageCount(3);
    page->OnPackage(2, 3, QStringLiteral("Package C"));
    // The package index counts from 0, so index 2 means that two packages are done: 2 * 1000 of 3
    // * 1000, or 66 percent after rounding down.
    EXPECT_EQ(page->GetTotalBar()->GetPos(), 2000u);
    EXPECT_EQ(page->GetTotalBar()->GetRange(), 3000u);
    EXPECT_EQ(page->GetTotalPercent(), 66);

    page->OnSetRange(1000);
    // With a range of 1000 a step equals one per mille, so 899 and 900 are the last value below
    // the lock and the first one on it.
    page->OnStep(899);
    EXPECT_FALSE(page->IsCancelLocked());
    EXPECT_EQ(page->GetButton(kCancelButton)->GetState(), kButtonNormal);
    page->OnStep(900);
    EXPECT_TRUE(page->IsCancelLocked()) << "Cancel must lock at 900 per mille";
    EXPECT_EQ(page->GetButton(kCancelButton)->GetState(), kButtonDisabled);
    // The two finished packages give 2000 and the current one adds 900.
    EXPECT_EQ(page->GetTotalBar()->GetPos(), 2900u);
    page->OnSetRange(0);
    page->OnStep(5);
    EXPECT_EQ(page->GetCurrentPercent(), 0) << "a range of 0 must not divide";
    // A new package has to clear the lock as well as the position, otherwise Cancel would stay
    // disabled for the rest of the chain.
    page->OnPackage(1, 3, QString());
    EXPECT_FALSE(page->IsCancelLocked()) << "the next package may be cancelled again";
    EXPECT_EQ(page->GetButton(kCancelButton)->GetState(), kButtonNormal);
    controller.Exit();
    fixture.spinUntil([&] { return fixture.closed; });
}

namespace {

// A custom action that runs until it is killed.
class HangingLauncher : public ProgramLauncher {
public:
    // Ignores the time limit and blocks the calling thread until KillRunning. It returns true even
    // then, so the operation cannot learn of the abort from this result.
    bool RunAndWait(const QString&, std::chrono::milliseconds) override
    {
        std::unique_lock lock(m_lock);
        m_running = true;
        m_changed.notify_all();
        // wait releases the mutex while it sleeps, which lets isRunning and KillRunning take it.
        // The condition is tested before sleeping too, so a kill that came first is not lost.
        m_changed.wait(lock, [this] { return m_killed; });
        return true;
    }
    void KillRunning() override
    {
        const std::lock_guard lock(m_lock);
        m_killed = true;
        m_changed.notify_all();
    }
    bool Launch(const QString&, const QStringList&) override { return true; }
    // Polled from the test's thread while RunAndWait blocks another one, hence the lock. It stays
    // true after the kill and so tells only that the action has started.
    bool isRunning()
    {
        const std::lock_guard lock(m_lock);
        return m_running;
    }

private:
    // Guards both flags. They are written on one thread and read on another.
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_running = false;
    bool m_killed = false;
};

} // namespace

// The action precedes its package, so at the time of the abort no package is being installed that
// could carry the cancellation. Only killing the action can end the wait.
TEST(InstallFlow, AbortWhileOnlyACustomActionRunsEndsTheOperation)
{
    ControllerFixture fixture;
    ASSERT_TRUE(fixture.writePayload({{QStringLiteral("A"), QStringLiteral("1.0.0"), {QStringLiteral("slow")}, {}, {}}}));
    auto launcher = std::make_unique<HangingLauncher>();
    // Taken before the move below, after which the unique_ptr is empty. The pointer is used only
    // while the fixture still exists.
    HangingLauncher* hanging = launcher.get();
    CMainWindow& controller = fixture.create({QStringLiteral("/SILENT=F"), target(fixture)}, std::move(launcher));
    controller.Initialize();
    controller.StartOperation(kModeInstall);
    // Without this wait Abort could arrive before the action has started, and the test would check
    // a different path.
    ASSERT_TRUE(fixture.spinUntil([&] { return hanging->isRunning(); }));
    controller.Abort();
    ASSERT_TRUE(fixture.spinUntil([&] { return controller.GetCurrentPageIndex() == 0; }))
        << "the aborted operation must end on the interruption page";
    EXPECT_EQ(controller.GetState(), ControllerState::Idle);
    EXPECT_FALSE(isInstalled(QStringLiteral("A")));
}

// The program is started directly when no restart is pending. With one pending it is entered in
// RunOnce instead, and /DISABLE=AUTORUN suppresses both.
TEST(InstallFlow, AutostartRunsAfterTheInstallOrWaitsInRunOnceForTheRestart)
{
    struct Case {
        const char* name;
        bool restart;
        bool disabled;
        bool launched;
        bool runOnce;
    };
    const Case cases[] = {
        {"no restart", false, false, true, false},
        {"restart declined", true, false, false, true},
        {"autorun disabled", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture fixture;
        // The section names the program by component and product GUID instead of a path. Package
        // A's file A.txt is what it must resolve to.
        const QString autostart = QStringLiteral("\n[AUTOSTART]\nComponentGUID=") + ControllerFixture::guidOf(QStringLiteral("A"), 'c')
            + QStringLiteral("\nProductGUID=") + ControllerFixture::guidOf(QStringLiteral("A"), 'p')
            + QStringLiteral("\nCommandLine=--tray\n");
        ASSERT_TRUE(fixture.writePayload(
            {{QStringLiteral("A"), QStringLiteral("1.0.0"), {}, {}, c.restart ? QStringLiteral("REBOOT=FORCE") : QString()}},
            autostart));
        // Declines the restart, so the RunOnce entry can still be examined afterwards. The case
        // without a restart has no such prompt to answer.
        fixture.alertAnswer = 7;
        QStringList arguments{QStringLiteral("/SILENT=E"), target(fixture)};
        if (c.disabled)
            arguments.append(QStringLiteral("/DISABLE=AUTORUN"));
        ASSERT_TRUE(fixture.run(arguments));
        EXPECT_EQ(fixture.actions->contains(QStringLiteral("launch:A.txt")), c.launched);
        RegKey runOnce;
        QString data;
        // The value is read only if the key could be opened. A missing key and a missing value
        // both count as not registered.
        const bool registered = RegKey::open(RegHive::CurrentUser, QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce"), runOnce)
                == RegResult::Success
            && runOnce.queryString(QStringLiteral("A.txt"), data) == RegResult::Success;
        EXPECT_EQ(registered, c.runOnce);
        if (registered) {
            // The path is quoted so that blanks in it do not split the command line, and the
            // configured arguments follow outside the quotes.
            EXPECT_EQ(data, u'"' + fixture.target() + QStringLiteral("/A.txt\" --tray"));
        }
        EXPECT_EQ(fixture.reboots, 0) << "the restart was declined";
    }
}

// The first run only installs the product. The second controller then finds it and opens on the
// maintenance page instead of the welcome page.
TEST(InstallFlow, MaintenancePageOffersRepairAndUninstall)
{
    ControllerFixture fixture;
    ASSERT_TRUE(fixture.writePayload({{QStringLiteral("A")}}));
    ASSERT_TRUE(fixture.run({kSilent, target(fixture)}));
    ASSERT_TRUE(isInstalled(QStringLiteral("A")));

    CMainWindow& controller = fixture.create({QStringLiteral("/SILENT=R")});
    controller.Initialize();
    CInstallerPage* page = controller.GetCurrentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPageName(), QStringLiteral("MaintenancePage"));
    EXPECT_EQ(controller.GetPageCount(), 4);
    EXPECT_TRUE(page->GetHandle()->isVisible());
    // isHidden is true only for a widget that was itself hidden, so this does not pass merely
    // because a parent is not on screen.
    EXPECT_TRUE(page->GetButton(kNextButton)->GetHandle()->isHidden()) << "no Next in maintenance";
    const QString folder = QStringLiteral(ZINTRO_TEST_OUTPUT_DIR) + QStringLiteral("/installer/controller");
    QDir().mkpath(folder);
    EXPECT_TRUE(page->GetHandle()->grab().save(folder + QStringLiteral("/maintenance-stand-in.png")));

    // Sends the page the message that a click on control 111 would produce, with the control's id
    // in the low word and the notification in the high word. The checks below show that this
    // button uninstalls.
    SendWindowMessage(page->GetHandle(), wm::Command, MakeWParam(111, kButtonClicked));
    ASSERT_TRUE(fixture.spinUntil([&] { return fixture.closed; }));
    EXPECT_EQ(fixture.exitCode, 0);
    EXPECT_FALSE(isInstalled(QStringLiteral("A")));
    EXPECT_FALSE(QFile::exists(fixture.target() + QStringLiteral("/A.txt")));
}

TEST(InstallFlow, OneLanguageNeedsNoLanguageDialog)
{
    ControllerFixture fixture;
    ASSERT_TRUE(fixture.writePayload({{QStringLiteral("A")}}));
    // G shows the language dialog; with one language there is nothing to choose, and a dialog
    // would keep the silent run from ending.
    ASSERT_TRUE(fixture.run({QStringLiteral("/SILENT=G"), target(fixture)}));
    EXPECT_EQ(fixture.exitCode, 0);
    // The language must be set even though no dialog was there to choose it.
    EXPECT_EQ(fixture.controller()->GetUiLanguage(), 1033u);
    EXPECT_TRUE(isInstalled(QStringLiteral("A")));
}
