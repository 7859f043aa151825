// SPDX-License-Identifier: GPL-3.0-or-later
// The six wizard pages on their own, over a controller that records what they ask of it.
#include "installer/config/InstallerObjects.h"
#include "installer/engine/WebUpdateMessages.h"
#include "installer/pages/InstallCompletePage.h"
#include "installer/pages/InterruptionPage.h"
#include "installer/pages/LicencePage.h"
#include "installer/pages/MaintenancePage.h"
#include "installer/pages/PageController.h"
#include "installer/pages/StartPage.h"
#include "installer/pages/StepBar.h"
#include "installer/pages/WelcomePage.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/WindowMessage.h"
#include "tests/installer/pages/RecordingController.h"
#include "tests/installer/windows/DialogDriver.h"
#include "tests/installer/windows/ShippedSkin.h"
#include "tests/support/TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using pagestest::RecordingController;

// Tests the wizard pages one at a time, without a real controller. The fixture registers a
// RecordingController as main window, so what a page asks for lands as text in calls; comparing
// the whole list also proves the order and that nothing else was asked. A page is made with
// CreatePage() for a mode, usually shown with Show(), and driven by mouse clicks or command
// messages. Alerts and file dialogs are answered by a WhenShown watcher set up beforehand. Mode,
// layout direction, help popup and step bar are globals that the pages share with the tests.
const QString kAlertClass = QStringLiteral("KAlertDlgClass");

class WizardPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_skin.isReady());
        // Several tests compare English captions, so the language is loaded before any page is
        // made.
        ASSERT_EQ(m_skin.resources().LoadLanguage(LanguageFileName(QStringLiteral("eng-us"))), ResourceResult::Ok);
        SetMainWindow(&m_controller);
    }
    // Runs after a failed assertion too. Without it the main window pointer would outlive
    // m_controller, and a right-to-left layout or an open popup would leak into the next test.
    void TearDown() override
    {
        SetMainWindow(nullptr);
        g_bLayoutRTL = false;
        g_bHelpPopupOpen = false;
    }

    // Sends a click command as the button itself would.
    static void command(CInstallerPage& page, int id)
    {
        // The message goes to the page directly and needs no button on the screen: PageByMode
        // sends it before any Show().
        SendWindowMessage(page.GetHandle(), wm::Command, MakeWParam(id, kButtonClicked));
    }
    // Takes the way of the mouse through the button itself, so the button's own state counts. The
    // page must have a button with this id.
    static void clickButton(CInstallerPage& page, int id)
    {
        QWidget* button = page.GetButton(id)->GetHandle();
        windowstest::Click(button, button->rect().center());
    }

    windowstest::ShippedSkin m_skin;
    RecordingController m_controller;
};

// Clicks the alert's button with the control id.
void pressAnswer(QWidget* alert, int id)
{
    // An id that no button carries clicks nothing and reports nothing; the caller's own checks
    // have to notice it.
    for (QAbstractButton* button : alert->findChildren<QAbstractButton*>())
        if (ControlIdOf(button) == id)
            windowstest::Click(button, button->rect().center());
}

// isHidden() is not the opposite of isVisible(): a button shown inside a window that is not on the
// screen yet is neither visible nor hidden. PageByMode asks before Show(), when isVisible() would
// be false for all buttons. A missing button counts as not shown.
bool isShown(CSkinButton* button)
{
    return button && button->GetHandle() && !button->GetHandle()->isHidden();
}

TEST_F(WizardPages, PageByMode)
{
    struct Row {
        const char* name;
        // A factory rather than a page, so that each row gets a new page created in its own mode.
        std::function<std::unique_ptr<CInstallerPage>()> make;
        int mode;
        bool nextShown;
        bool backShown;
        const char* cancelCall; // what Cancel leads to
    };
    const auto welcome = [] { return std::make_unique<WelcomePage>(); };
    const auto complete = [] { return std::make_unique<InstallCompletePage>(); };
    const auto interruption = [] { return std::make_unique<CInterruptionPage>(); };
    const auto maintenance = [] { return std::make_unique<MaintenancePage>(); };
    // The same Cancel button means different things: after an uninstall or repair it is the only
    // one of the three left and moves on with Next, while after an install it exits.
    const Row rows[] = {
        {"welcome, install", welcome, kModeInstall, true, true, "Cancel"},
        {"completion, install", complete, kModeInstall, true, true, "Exit"},
        {"completion, uninstall", complete, kModeUninstall, false, false, "Next"},
        {"completion, repair", complete, kModeRepair, false, false, "Next"},
        {"interruption, install", interruption, kModeInstall, true, false, "Exit"},
        {"interruption, maintenance", interruption, kModeMaintenance, false, false, "Exit"},
        {"maintenance", maintenance, kModeMaintenance, false, false, "Exit"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_controller.calls.clear();
        std::unique_ptr<CInstallerPage> page = row.make();
        page->CreatePage(nullptr, row.mode);
        // Shown does not mean enabled: the welcome page shows Back but keeps it disabled.
        EXPECT_EQ(isShown(page->GetButton(kNextButton)), row.nextShown);
        EXPECT_EQ(isShown(page->GetButton(kBackButton)), row.backShown);
        EXPECT_TRUE(isShown(page->GetButton(kCancelButton)));
        command(*page, kCancelButton);
        // Comparing the whole list fails on a second request as well as on a wrong one.
        EXPECT_EQ(m_controller.calls, QStringList{QLatin1String(row.cancelCall)});
    }
}

TEST_F(WizardPages, CompletionAndInterruptionFollowTheModeTheUserChose)
{
    // Both were created for maintenance (12); the maintenance page then stores the choice.
    InstallCompletePage complete;
    complete.CreatePage(nullptr, kModeMaintenance);
    EXPECT_EQ(complete.GetButton(kCancelButton)->GetCaption(), QStringLiteral("Close"));
    EXPECT_NE(complete.GetButton(kCancelButton)->GetIconImage(), nullptr);
    const QImage before = complete.GetHandle()->grab().toImage();
    // Stored in the global directly, since no maintenance page takes part. The completion page is
    // not created again, so it must read the mode when it paints; each grab() renders it anew.
    g_operationMode = kModeUninstall;
    const QImage uninstalled = complete.GetHandle()->grab().toImage();
    g_operationMode = kModeRepair;
    const QImage repaired = complete.GetHandle()->grab().toImage();
    EXPECT_NE(before, uninstalled) << "the page did not show the uninstall";
    EXPECT_NE(uninstalled, repaired);
    // The title line follows the mode too, not only the body.
    EXPECT_NE(uninstalled.copy(0, 30, 300, 30), repaired.copy(0, 30, 300, 30)) << "the same title after both";
}

TEST_F(WizardPages, MaintenanceChoices)
{
    struct Row {
        const char* name;
        int command;
        QStringList calls;
        int mode;
    };
    // Start comes before Next in both lists: the operation has to be under way when the controller
    // turns the page. Repair starts operation 8, uninstall operation 4.
    const Row rows[] = {
        {"repair", MaintenancePage::kRepairButton, {QStringLiteral("Start 8"), QStringLiteral("Next")}, kModeRepair},
        {"uninstall", MaintenancePage::kUninstallButton, {QStringLiteral("Start 4"), QStringLiteral("Next")},
         kModeUninstall},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_controller.calls.clear();
        MaintenancePage page;
        page.CreatePage(nullptr, kModeMaintenance);
        page.Show(0, 0);
        QWidget* button = nullptr;
        // Searches all buttons below the page's window by control id, whatever their nesting.
        for (QAbstractButton* candidate : page.GetHandle()->findChildren<QAbstractButton*>())
            if (ControlIdOf(candidate) == row.command)
                button = candidate;
        ASSERT_NE(button, nullptr);
        windowstest::Click(button, button->rect().center());
        EXPECT_EQ(m_controller.calls, row.calls);
        // The choice is also left in the global, where the completion and interruption pages find
        // it.
        EXPECT_EQ(g_operationMode, row.mode);
    }

    // A silent page decides by the mode; an installed product with no choice made is repaired.
    struct Silent {
        int mode;
        const char* start;
    };
    // Plain maintenance and repair both start 8; only an explicit uninstall starts 4.
    for (const Silent& silent : {Silent{kModeMaintenance, "Start 8"}, Silent{kModeUninstall, "Start 4"},
                                 Silent{kModeRepair, "Start 8"}}) {
        SCOPED_TRACE(silent.mode);
        m_controller.calls.clear();
        MaintenancePage page;
        page.CreatePage(nullptr, silent.mode);
        // Must come before Show(), which is where a silent page makes its choice.
        page.SetSilent();
        page.Show(0, 0);
        // Delivers anything Show() posted, so that the requests have arrived before they are
        // compared.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(m_controller.calls, (QStringList{QLatin1String(silent.start), QStringLiteral("Next")}));
    }
}

TEST_F(WizardPages, LicenceMustBeAcceptedAndIsReadOnEveryShow)
{
    QTemporaryDir dir;
    const QString licence = dir.filePath(QStringLiteral("EULA_eng-us.txt"));
    // Opening for writing empties the file, so each call replaces the licence. The file is closed
    // on return, before the page reads it.
    const auto write = [&](const QByteArray& bytes) {
        QFile file(licence);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // UTF-16LE with a BOM; the second character's bytes are 0D 0A, the third is 1A 00.
    ASSERT_TRUE(write(QByteArray("\xff\xfe" "A\0\x0d\x0a\x1a\0", 8)));
    // The byte count of 8 is given above because the text contains NUL bytes, at which a plain
    // string would end: 2 for the mark and 2 for each of three characters.
    m_controller.eulaPath = licence;

    LicencePage page;
    page.CreatePage(nullptr, kModeInstall);
    EXPECT_FALSE(page.IsAccepted()) << "decline must be chosen first";
    // Checked before the first Show(): the page is created with Next already blocked.
    EXPECT_EQ(page.GetButton(kNextButton)->GetState(), kButtonDisabled);
    page.Show(0, 0);
    // The same text field is used for the later shows; the page replaces its content, not the
    // widget.
    auto* field = page.GetHandle()->findChild<QTextEdit*>();
    ASSERT_NE(field, nullptr);
    // Read as little-endian pairs, 41 00 is A, 0D 0A is U+0A0D and 1A 00 is U+001A. Reading the
    // bytes as text would take the second pair for a line end and could stop at 1A, so this fails
    // unless the file is read raw.
    EXPECT_EQ(field->toPlainText(), QString(QStringLiteral("A") + QChar(0x0A0D) + QChar(0x1A)));

    // A click on the accept label (not on the button) accepts; one on the decline button declines.
    QWidget* accept = nullptr;
    QWidget* decline = nullptr;
    for (QAbstractButton* button : page.GetHandle()->findChildren<QAbstractButton*>()) {
        if (ControlIdOf(button) == LicencePage::kAcceptButton)
            accept = button;
        if (ControlIdOf(button) == LicencePage::kDeclineButton)
            decline = button;
    }
    ASSERT_TRUE(accept && decline);
    // A point 40 pixels to the right of the button: with a width of 20 it is 10 + 40 = 50 from the
    // centre. geometry() is relative to the button's parent, which suits a click sent to the page.
    const QPoint acceptLabel = accept->geometry().center() + QPoint(accept->width() / 2 + 40, 0);
    windowstest::Click(page.GetHandle(), acceptLabel);
    EXPECT_TRUE(page.IsAccepted());
    // Accepting makes Next the default button, not merely an enabled one; declining must take that
    // back.
    EXPECT_EQ(page.GetButton(kNextButton)->GetState(), kButtonDefault);
    windowstest::Click(decline, decline->rect().center());
    EXPECT_FALSE(page.IsAccepted());
    EXPECT_EQ(page.GetButton(kNextButton)->GetState(), kButtonDisabled);

    // A licence in RTF by its extension, whatever its case; one that went away leaves the field empty.
    ASSERT_TRUE(write("{\\rtf1\\ansi Terms {\\b apply}.\\par}"));
    // The file keeps its .txt name, so the page has to go by the format the controller reports.
    m_controller.eulaFormat = QStringLiteral(".RTF");
    page.Show(0, 0);
    // Trimmed, because \par ends the paragraph and can leave an empty one behind it.
    EXPECT_EQ(field->toPlainText().trimmed(), QStringLiteral("Terms apply."));
    ASSERT_TRUE(QFile::remove(licence));
    // Shown again without CreatePage(): the file is read on each show, so its loss has to empty
    // the field.
    page.Show(0, 0);
    EXPECT_TRUE(field->toPlainText().isEmpty()) << "an unreadable licence left the old text";
}

TEST_F(WizardPages, StartPageTakesOnlyAFolderThatPasses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder that does not exist; showing the page offers it but must not require it.
    m_controller.defaultFolder = dir.filePath(QStringLiteral("Zintro"));
    CStartPage page;
    page.CreatePage(nullptr, kModeInstall);
    page.Show(0, 0);
    auto* field = page.GetHandle()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), m_controller.defaultFolder);

    struct Row {
        const char* name;
        QString text;
        QString alert; // empty: taken
    };
    const Row rows[] = {
        {"empty", QString(), QStringLiteral("Invalid target folder.")},
        {"relative", QStringLiteral("Zintro"), QStringLiteral("Invalid target folder.")},
        {"forbidden character", QStringLiteral("/opt/Zin?tro"),
         QStringLiteral("The path /opt/Zin?tro contains characters that are not valid for folders.")},
        {"a file in the way", dir.filePath(QStringLiteral("file/Zintro")), QStringLiteral("Invalid target folder.")},
        {"missing folder on a fixed disk", dir.filePath(QStringLiteral("new/Zintro")), QString()},
    };
    // The rows hold only path strings, so the file can be made after them, as long as it exists
    // before the loop.
    QFile file(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_controller.calls.clear();
        field->setText(row.text);
        QStringList alerts;
        // Must be in place before the click: the alert opens and is answered while the click is
        // still being handled.
        windowstest::WhenShown watcher([](QWidget* w) { return w->objectName() == kAlertClass; },
                                       [&](QWidget* alert) {
                                           alerts << alert->windowTitle();
                                           pressAnswer(alert, 1);
                                       });
        clickButton(page, kNextButton);
        if (row.alert.isEmpty()) {
            EXPECT_TRUE(alerts.isEmpty());
            // The order matters: the target folder must reach the controller before the operation
            // starts, and the page turns last.
            EXPECT_EQ(m_controller.calls, (QStringList{QStringLiteral("Target ") + row.text,
                                                       QStringLiteral("Start 2"), QStringLiteral("Next")}));
            EXPECT_EQ(page.GetFolder(), row.text);
        } else {
            EXPECT_EQ(alerts.size(), 1) << "one alert for each refusal";
            EXPECT_TRUE(m_controller.calls.isEmpty()) << qPrintable(m_controller.calls.join(u','));
        }
        // Holds for the accepted new/Zintro too: the page only examines the folder, and the
        // recording controller creates nothing.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("new")))) << "the check created a folder";
    }
}

TEST_F(WizardPages, BrowseReplacesTheFolderWithTheChosenOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("chosen")));
    CStartPage page;
    page.CreatePage(nullptr, kModeInstall);
    page.Show(0, 0);
    auto* field = page.GetHandle()->findChild<QLineEdit*>();
    // Starts from an existing folder other than the one to be chosen, so that a change can be
    // seen.
    field->setText(dir.path());
    windowstest::WhenShown watcher([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                                   [&](QWidget* window) {
                                       // The cast is sound because the watcher's condition lets
                                       // only a QFileDialog through.
                                       auto* dialog = static_cast<QFileDialog*>(window);
                                       dialog->selectFile(dir.filePath(QStringLiteral("chosen")));
                                       // accept() is protected in QFileDialog; calling it by name
                                       // as a slot gets round that.
                                       QMetaObject::invokeMethod(dialog, "accept");
                                   });
    command(page, CStartPage::kBrowseButton);
    EXPECT_EQ(field->text(), dir.filePath(QStringLiteral("chosen")));

    // Cancelled: the text stays.
    windowstest::WhenShown rejecter([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                                    [](QWidget* window) { static_cast<QFileDialog*>(window)->reject(); });
    // The field still holds the folder chosen above, so an unchanged text shows that the rejected
    // dialog wrote nothing back.
    command(page, CStartPage::kBrowseButton);
    EXPECT_EQ(field->text(), dir.filePath(QStringLiteral("chosen")));
}

TEST_F(WizardPages, WelcomeCloseQuestionAndTheUpdatePanelsHold)
{
    WelcomePage page;
    page.CreatePage(nullptr, kModeInstall);
    page.Show(0, 0);
    // There is no page before this one, so Back is shown but cannot be used.
    EXPECT_EQ(page.GetButton(kBackButton)->GetState(), kButtonDisabled);

    SendWindowMessage(page.GetHandle(), UM_DISABLE_NEXT);
    EXPECT_EQ(page.GetButton(kNextButton)->GetState(), kButtonDisabled);
    // While a help popup is open the message that enables Next has no effect. It is sent again
    // after the flag is cleared, and only then must it work.
    g_bHelpPopupOpen = true;
    SendWindowMessage(page.GetHandle(), UM_ENABLE_NEXT);
    EXPECT_EQ(page.GetButton(kNextButton)->GetState(), kButtonDisabled) << "enabled under an open help popup";
    g_bHelpPopupOpen = false;
    SendWindowMessage(page.GetHandle(), UM_ENABLE_NEXT);
    // Next returns as a normal button here, unlike on the licence page, where accepting makes it
    // the default.
    EXPECT_EQ(page.GetButton(kNextButton)->GetState(), kButtonNormal);

    // Only No stays; the alert's own Close leaves as Yes does.
    struct Row {
        const char* name;
        int answer;
        QStringList calls;
    };
    const Row rows[] = {
        {"yes", 6, {QStringLiteral("Exit")}},
        {"no", 7, {}},
        {"the alert's close", 103, {QStringLiteral("Exit")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_controller.calls.clear();
        windowstest::WhenShown watcher([](QWidget* w) { return w->objectName() == kAlertClass; },
                                       [&](QWidget* alert) { pressAnswer(alert, row.answer); });
        // The same page serves all rows: the recording controller only notes Exit, so the page is
        // still there for the next answer.
        clickButton(page, kCloseButton);
        EXPECT_EQ(m_controller.calls, row.calls);
    }
}

TEST_F(WizardPages, InterruptionOffersOnlyStartAgainAndLeaving)
{
    CInterruptionPage page;
    page.CreatePage(nullptr, kModeInstall);
    // Stands for the state a confirmed cancel leaves behind; Show() has to end it.
    page.SetBusy(true);
    page.Show(0, 0);
    EXPECT_FALSE(page.IsBusy()) << "the wait cursor of a confirmed cancel stayed";
    EXPECT_FALSE(isShown(page.GetButton(kBackButton)));
    EXPECT_EQ(page.GetButton(kNextButton)->GetCaption(), QStringLiteral("Start again"));

    // Sends only the release, the event the page acts on, and then delivers what its handler
    // posted, so that calls is complete when the lambda returns.
    const auto altKey = [&](Qt::Key key) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::AltModifier);
        QApplication::sendEvent(page.GetHandle(), &release);
        QCoreApplication::sendPostedEvents();
    };
    // Comes first, while the list is still empty, so that any request at all shows up.
    altKey(Qt::Key_Left);
    EXPECT_TRUE(m_controller.calls.isEmpty()) << "Alt+Left went back from the interruption page";
    // Alt+Right does what the Next button does, which on this page is to start again: the
    // controller gets Restart, not Next.
    altKey(Qt::Key_Right);
    EXPECT_EQ(m_controller.calls, QStringList{QStringLiteral("Restart")});
    m_controller.calls.clear();
    // No watcher is set, because no question may appear: Exit must follow from the click alone. On
    // the welcome page the same button asks first.
    clickButton(page, kCloseButton);
    EXPECT_EQ(m_controller.calls, QStringList{QStringLiteral("Exit")}) << "Close asks nothing here";
}

// Every page, left to right in English and right to left in Hebrew, as the user sees it.
TEST_F(WizardPages, Screenshots)
{
    QTemporaryDir dir;
    const QString licence = dir.filePath(QStringLiteral("EULA.txt"));
    QFile file(licence);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString terms = QStringLiteral("END-USER LICENCE AGREEMENT\n\n") +
                          QStringLiteral("Read these terms carefully before you install the software. ").repeated(12);
    file.write("\xff\xfe");
    // utf16() gives the units in the machine's byte order, which matches the little-endian mark
    // only on a little-endian machine. Each unit has two bytes, hence the doubled size.
    file.write(reinterpret_cast<const char*>(terms.utf16()), terms.size() * 2);
    // Closing flushes the text, so that the licence page finds the whole file.
    file.close();
    m_controller.eulaPath = licence;

    struct Shot {
        const char* name;
        std::function<std::unique_ptr<CInstallerPage>()> make;
        int mode;
        int shownMode; // the mode when the page shows (the maintenance page's choice)
    };
    const Shot shots[] = {
        {"welcome", [] { return std::make_unique<WelcomePage>(); }, kModeInstall, kModeInstall},
        {"licence", [] { return std::make_unique<LicencePage>(); }, kModeInstall, kModeInstall},
        {"start", [] { return std::make_unique<CStartPage>(); }, kModeInstall, kModeInstall},
        {"maintenance", [] { return std::make_unique<MaintenancePage>(); }, kModeMaintenance, kModeMaintenance},
        {"complete-install", [] { return std::make_unique<InstallCompletePage>(); }, kModeInstall, kModeInstall},
        {"complete-uninstall", [] { return std::make_unique<InstallCompletePage>(); }, kModeMaintenance,
         kModeUninstall},
        {"complete-repair", [] { return std::make_unique<InstallCompletePage>(); }, kModeMaintenance, kModeRepair},
        {"interruption-install", [] { return std::make_unique<CInterruptionPage>(); }, kModeInstall, kModeInstall},
        {"interruption-uninstall", [] { return std::make_unique<CInterruptionPage>(); }, kModeMaintenance,
         kModeUninstall},
    };
    // The controller's step bar: step 2 of the install's five.
    CStepBar stepBar(&m_skin.resources());
    stepBar.SetStepCount(5);
    stepBar.StepForward();
    stepBar.StepForward();
    // The pages reach the bar through this global, while the bar itself is a local of this test.
    g_pStepBar = &stepBar;
    for (const bool rtl : {false, true}) {
        // Direction and language are switched before the pages of this round are made, so each
        // page is laid out and labelled for the same reader.
        g_bLayoutRTL = rtl;
        ASSERT_EQ(m_skin.resources().LoadLanguage(LanguageFileName(rtl ? QStringLiteral("heb") : QStringLiteral("eng-us"))),
                  ResourceResult::Ok);
        for (const Shot& shot : shots) {
            SCOPED_TRACE(shot.name);
            std::unique_ptr<CInstallerPage> page = shot.make();
            page->CreatePage(nullptr, shot.mode);
            // Set after CreatePage() and before Show(), as when the user chooses on the
            // maintenance page after the later pages were created. The global is one byte wide,
            // hence the cast.
            g_operationMode = static_cast<std::uint8_t>(shot.shownMode);
            page->Show(0, 0);
            const QImage image = page->GetHandle()->grab().toImage();
            // The window has the same size for each page and both directions. The image counts
            // device pixels, so this expects a display scale of 1.
            ASSERT_EQ(image.size(), QSize(607, 489));
            // The direction goes into the name, so the second round does not overwrite the first:
            // welcome.png and welcome-rtl.png.
            EXPECT_TRUE(image.save(testsupport::outputPath(QStringLiteral("installer/pages/%1%2.png")
                                                               .arg(QLatin1String(shot.name),
                                                                    rtl ? QStringLiteral("-rtl") : QString()))));
            // Taken off the screen before the page is destroyed at the end of this round.
            page->Hide();
        }
    }
    // The bar is destroyed when the test returns; without this the global would point to a dead
    // object in the tests that follow.
    g_pStepBar = nullptr;
}

} // namespace
