// SPDX-License-Identifier: GPL-3.0-or-later
// The wizard as a user drives it: the real controller over a loose-file payload, every page
// shown offscreen and passed with clicks on its controls.
#include "installer/controller/MainWindow.h"
#include "installer/pages/InstallCompletePage.h"
#include "installer/pages/InterruptionPage.h"
#include "installer/pages/LicencePage.h"
#include "installer/pages/MaintenancePage.h"
#include "installer/pages/StartPage.h"
#include "installer/pages/WelcomePage.h"
#include "installer/windows/SkinButton.h"
#include "platform/msi/PackageEngine.h"
#include "tests/installer/controller/ControllerFixture.h"
#include "tests/installer/windows/DialogDriver.h"
#include "tests/support/TestPaths.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using controllertest::ControllerFixture;

namespace {

// Drives the whole wizard through the real controller and checks the outcome with the package
// engine and on the disk. start() sets a run going, waitFor() lets events run until the expected
// page is visible, and click() works a control on it, which makes the controller move on; the next
// page must then be waited for before it is used. The fixture's closed, exitCode and alerts tell
// how a run went. One fixture can serve several runs: the first test installs in one and
// uninstalls in the next.
class WizardFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_fixture.isReady());
        ASSERT_TRUE(m_fixture.writePayload({{QStringLiteral("A")}, {QStringLiteral("B")}}));
        // On the build's disk: a RAM disk (a temporary folder may be one) takes no install.
        ASSERT_TRUE(QDir().mkpath(testsupport::outputPath(QStringLiteral("installer/pages"))));
        ASSERT_TRUE(m_targetRoot.isValid());
        // Only named, not created, so that the folder's existence tells whether an install has
        // run.
        m_target = m_targetRoot.filePath(QStringLiteral("Zintro"));
    }

    // Starts the controller and waits until a page of type Page is the one on the screen.
    template <typename Page>
    Page* start()
    {
        m_fixture.create({}).Initialize();
        return waitFor<Page>();
    }

    // Null means that no visible page of this type came up, so callers must check. While another
    // page is current the cast gives null and the wait goes on. The result follows shown, not
    // page, because page can already be set while its window is still hidden.
    template <typename Page>
    Page* waitFor()
    {
        Page* page = nullptr;
        const bool shown = m_fixture.spinUntil([&] {
            page = dynamic_cast<Page*>(m_fixture.controller()->GetCurrentPage());
            return page && page->GetHandle() && page->GetHandle()->isVisible();
        });
        return shown ? page : nullptr;
    }

    // Hidden buttons are passed over, since a user could not click them; null if no visible one
    // has the id.
    static QWidget* control(CInstallerPage& page, int id)
    {
        for (QAbstractButton* button : page.GetHandle()->findChildren<QAbstractButton*>())
            if (ControlIdOf(button) == id && button->isVisible())
                return button;
        return nullptr;
    }

    // A failed ASSERT leaves only this function, not the calling test, which runs on to its next
    // wait. The check for a disabled button names the cause here, as such a click would have no
    // effect.
    static void click(CInstallerPage& page, int id)
    {
        QWidget* button = control(page, id);
        ASSERT_NE(button, nullptr) << "no visible control " << id << " on " << qPrintable(page.GetPageName());
        ASSERT_TRUE(button->isEnabled()) << "control " << id << " is disabled";
        windowstest::Click(button, button->rect().center());
    }

    // Starts the wizard and passes the welcome page and the licence (accepted); the start page.
    CStartPage* throughWelcomeAndLicence()
    {
        WelcomePage* welcome = start<WelcomePage>();
        // EXPECT with an explicit return, because ASSERT can only be used in functions that return
        // void.
        EXPECT_NE(welcome, nullptr) << "the welcome page did not show";
        if (!welcome)
            return nullptr;
        click(*welcome, kNextButton);
        LicencePage* licence = waitFor<LicencePage>();
        EXPECT_NE(licence, nullptr);
        if (!licence)
            return nullptr;
        EXPECT_FALSE(control(*licence, kNextButton)->isEnabled()) << "Next before the licence was accepted";
        click(*licence, LicencePage::kAcceptButton);
        click(*licence, kNextButton);
        return waitFor<CStartPage>();
    }

    bool closed() { return m_fixture.spinUntil([&] { return m_fixture.closed; }); }

    // A new engine over the machine's data folder reads what the run recorded there, independent
    // of the controller. Index 0 asks for the first product related to the package's id, so
    // Success means that at least one is installed.
    bool isInstalled(const QString& stem) const
    {
        msi::PackageEngine engine(msi::PackageEngine::machineDataFolder());
        QString product;
        return engine.enumRelatedProducts(ControllerFixture::guidOf(stem, 'u'), 0, product) == msi::Success;
    }

    ControllerFixture m_fixture;
    QTemporaryDir m_targetRoot{testsupport::outputPath(QStringLiteral("installer/pages/flow-XXXXXX"))};
    QString m_target;
};

TEST_F(WizardFlow, InstallThenUninstallThroughEveryPage)
{
    CStartPage* startPage = throughWelcomeAndLicence();
    ASSERT_NE(startPage, nullptr);
    auto* folder = startPage->GetHandle()->findChild<QLineEdit*>();
    ASSERT_NE(folder, nullptr);
    EXPECT_FALSE(folder->text().isEmpty()) << "no default folder offered";
    folder->setText(m_target);
    click(*startPage, kNextButton);

    InstallCompletePage* complete = waitFor<InstallCompletePage>();
    ASSERT_NE(complete, nullptr) << "the install did not reach the completion page";
    // The message is evaluated only when the expectation fails, and then the list has a front
    // element.
    EXPECT_TRUE(m_fixture.alerts.empty()) << qPrintable(m_fixture.alerts.front().text);
    EXPECT_TRUE(isInstalled(QStringLiteral("A")));
    EXPECT_TRUE(isInstalled(QStringLiteral("B")));
    EXPECT_TRUE(QFile::exists(m_target + QStringLiteral("/B.txt"))) << "not installed in the folder typed in";
    complete->GetHandle()->grab().save(testsupport::outputPath(QStringLiteral("installer/pages/flow-complete.png")));
    click(*complete, kNextButton); // Continue: past the last page
    ASSERT_TRUE(closed());
    EXPECT_EQ(m_fixture.exitCode, 0);

    // The second run finds A and B installed by the first and therefore opens on maintenance
    // instead of the welcome page.
    MaintenancePage* maintenance = start<MaintenancePage>();
    ASSERT_NE(maintenance, nullptr) << "an installed product did not open the maintenance page";
    click(*maintenance, MaintenancePage::kUninstallButton);
    // Fetched again: the earlier pointer belongs to the page of the first run.
    complete = waitFor<InstallCompletePage>();
    ASSERT_NE(complete, nullptr) << "the uninstall did not reach the completion page";
    EXPECT_FALSE(isInstalled(QStringLiteral("A")));
    EXPECT_FALSE(isInstalled(QStringLiteral("B")));
    EXPECT_FALSE(QFile::exists(m_target + QStringLiteral("/B.txt")));
    click(*complete, kCancelButton); // OK after an uninstall
    ASSERT_TRUE(closed());
    EXPECT_EQ(m_fixture.exitCode, 0);
}

TEST_F(WizardFlow, CancelOnStartEndsOnInterruptionWithNothingInstalled)
{
    CStartPage* startPage = throughWelcomeAndLicence();
    ASSERT_NE(startPage, nullptr);
    // Typed in before Cancel, so that the check on m_target below would notice a folder made for
    // this install.
    startPage->GetHandle()->findChild<QLineEdit*>()->setText(m_target);

    click(*startPage, kCancelButton);
    CInterruptionPage* interruption = waitFor<CInterruptionPage>();
    ASSERT_NE(interruption, nullptr) << "Cancel did not lead to the interruption page";
    EXPECT_FALSE(isInstalled(QStringLiteral("A")));
    EXPECT_FALSE(isInstalled(QStringLiteral("B")));
    EXPECT_FALSE(QFileInfo::exists(m_target)) << "the cancelled install created its folder";
    click(*interruption, kCancelButton); // Close
    ASSERT_TRUE(closed());
    EXPECT_NE(m_fixture.exitCode, 0) << "an interrupted install reported success";
}

TEST_F(WizardFlow, StartAgainAfterAnInterruptionReturnsToTheWelcomePage)
{
    WelcomePage* welcome = start<WelcomePage>();
    ASSERT_NE(welcome, nullptr);
    // From the welcome page Cancel leads straight to the interruption page; no question has to be
    // answered on the way.
    click(*welcome, kCancelButton);
    CInterruptionPage* interruption = waitFor<CInterruptionPage>();
    ASSERT_NE(interruption, nullptr);
    click(*interruption, kNextButton); // Start again
    EXPECT_NE(waitFor<WelcomePage>(), nullptr) << "Start again did not begin anew";
    // The new welcome page is all this test wants, so it ends the run through the controller
    // rather than by more clicks.
    m_fixture.controller()->Exit();
    ASSERT_TRUE(closed());
}

} // namespace
