// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/Configuration.h"
#include "installer/config/InstallerObjects.h"
#include "installer/config/TextReader.h"
#include "installer/pages/InstallerPage.h"
#include "installer/pages/PageController.h"
#include "installer/pages/WelcomePage.h"
#include "installer/windows/HelpPopup.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/WindowMessage.h"
#include "tests/installer/pages/RecordingController.h"
#include "tests/installer/windows/ShippedSkin.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

using pagestest::RecordingController;

// Drives installer pages without a user: the tests create a page, send it Qt events or window
// messages, and compare the calls that the recording controller noted with the expected ones. The
// fixture loads the skin and a language and registers the controller as main window before a test
// builds a page, and it resets these globals afterwards. Where a page may answer through the event
// queue, the test runs the pending events before it reads the calls. ClickPage keeps the height of
// the presses that reach it, which separates them from presses the page handles itself.
class ClickPage : public CInstallerPage {
public:
    ClickPage() : CInstallerPage(QStringLiteral("ClickPage")) {}
    bool OnLButtonDown(int, int y) override
    {
        clicks.push_back(y);
        return true;
    }
    std::vector<int> clicks;
};

class Pages : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp early, and GoogleTest then skips the test body but still runs
    // TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(m_skin.isReady());
        ASSERT_EQ(m_skin.resources().LoadLanguage(QStringLiteral("Installer_eng-us.txt")), ResourceResult::Ok);
        SetMainWindow(&m_controller);
    }
    // The globals outlive the fixture, so the pointers to its controller and to a test's local
    // configuration are cleared, and the layout returns to left-to-right for the next test.
    void TearDown() override
    {
        SetMainWindow(nullptr);
        SetConfiguration(nullptr);
        g_bLayoutRTL = false;
    }
    // sendEvent delivers at once, so the handlers have run when this returns. The release reports
    // no held button, which lets the next press start afresh.
    void press(QWidget* window, QPoint at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(window, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, window->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(window, &release);
    }

    windowstest::ShippedSkin m_skin;
    RecordingController m_controller;
};

TEST_F(Pages, ShowMovesOnlyWithBothCoordinatesAndSilentPagesPassOn)
{
    ClickPage page;
    page.CreatePage(nullptr, 2);
    ASSERT_NE(page.GetHandle(), nullptr);
    EXPECT_EQ(page.GetHandle()->size(), QSize(607, 489));
    // One coordinate is zero, so the page is expected at (100, 100) and the 300 is not used. The
    // next call gives both and moves it.
    page.Show(0, 300);
    EXPECT_EQ(page.GetHandle()->pos(), QPoint(100, 100));
    page.Show(150, 160);
    EXPECT_EQ(page.GetHandle()->pos(), QPoint(150, 160));
    EXPECT_TRUE(page.IsShown());

    ClickPage silent;
    silent.CreatePage(nullptr, 2);
    silent.SetSilent();
    silent.Show(0, 0);
    // Runs whatever Show left in the queue, so that a posted Next is recorded before the check.
    QApplication::processEvents();
    EXPECT_FALSE(silent.GetHandle()->isVisible());
    // Comparing the whole list also proves that showing the first, ordinary page recorded no call.
    EXPECT_EQ(m_controller.calls, QStringList{QStringLiteral("Next")});
    EXPECT_EQ(silent.Alert(QStringLiteral("text"), 0), 0) << "a silent page shows no alert";
}

TEST_F(Pages, TopThirtyPixelsDragAndNextPressReachesThePage)
{
    ClickPage page;
    page.CreatePage(nullptr, 2);
    page.Show(0, 0);
    // The two presses sit on either side of the limit: row 30 still belongs to the drag strip, row
    // 31 is the first that reaches OnLButtonDown.
    press(page.GetHandle(), QPoint(200, 30));
    press(page.GetHandle(), QPoint(200, 31));
    EXPECT_EQ(page.clicks, std::vector<int>{31});
}

TEST_F(Pages, CommandsAreIgnoredWhileThePageIsDisabled)
{
    ClickPage page;
    page.CreatePage(nullptr, 2);
    page.GetHandle()->setEnabled(false);
    // Must leave no trace, even after the page is enabled again; the final list would show a Next
    // before the Back.
    SendWindowMessage(page.GetHandle(), wm::Command, MakeWParam(kNextButton, kButtonClicked));
    page.GetHandle()->setEnabled(true);
    SendWindowMessage(page.GetHandle(), wm::Command, MakeWParam(kBackButton, kButtonClicked));
    SendWindowMessage(page.GetHandle(), wm::Command, MakeWParam(kCancelButton, 1)); // a notification
    EXPECT_EQ(m_controller.calls, QStringList{QStringLiteral("Back")});
}

TEST_F(Pages, AltArrowsFollowTheReadingDirection)
{
    // One row pairs a layout direction and a key with the single call expected from them.
    struct Case {
        bool rtl;
        Qt::Key key;
        const char* expected;
    };
    const Case cases[] = {
        {false, Qt::Key_Left, "Back"},
        {false, Qt::Key_Right, "Next"},
        {true, Qt::Key_Left, "Next"},
        {true, Qt::Key_Right, "Back"},
    };
    for (const Case& c : cases) {
        // Set before the page is created, so that the page is built and handles the key under the
        // same direction.
        g_bLayoutRTL = c.rtl;
        m_controller.calls.clear();
        ClickPage page;
        page.CreatePage(nullptr, 2);
        QKeyEvent key(QEvent::KeyRelease, c.key, Qt::AltModifier);
        QApplication::sendEvent(page.GetHandle(), &key);
        QApplication::processEvents();
        EXPECT_EQ(m_controller.calls, QStringList{QLatin1String(c.expected)}) << (c.rtl ? "rtl " : "ltr ") << c.key;
    }
    // The last case left the flag at right-to-left. With it reset, Alt+Right means Next again,
    // which is the button disabled below.
    g_bLayoutRTL = false;
    ClickPage page;
    page.CreatePage(nullptr, 2);
    page.GetButton(kNextButton)->SetState(kButtonDisabled);
    // Drops the Back recorded by the last case, as the list has to be empty at the end.
    m_controller.calls.clear();
    QKeyEvent key(QEvent::KeyRelease, Qt::Key_Right, Qt::AltModifier);
    QApplication::sendEvent(page.GetHandle(), &key);
    QApplication::processEvents();
    EXPECT_TRUE(m_controller.calls.isEmpty()) << "a disabled Next must not be reached";
}

TEST_F(Pages, HelpPopupRestoresTheButtonsItDisabled)
{
    // Builds the file as little-endian UTF-16: the mark FF FE, then the text. sizeof counts the
    // closing zero character, so 2 bytes are taken off.
    const ByteVector bytes = [] {
        const QByteArray text = QByteArray("\xff\xfe")
            + QByteArray(reinterpret_cast<const char*>(
                             u"[GENERAL]\r\nHelpLinkUserGuide=https://example.org/guide\r\n"),
                         int(sizeof(u"[GENERAL]\r\nHelpLinkUserGuide=https://example.org/guide\r\n") - 2));
        return ByteVector(text.begin(), text.end());
    }();
    CTextReader reader(bytes);
    CConfiguration configuration(nullptr);
    configuration.Parse(reader);
    // Has to come before CreatePage, because the help button is expected from this link. The
    // configuration is declared before the page and so outlives it.
    SetConfiguration(&configuration);

    ClickPage page;
    page.CreatePage(nullptr, 2);
    CSkinButton* help = page.GetButton(kHelpButton);
    ASSERT_NE(help, nullptr) << "online help is configured";
    // Disabled beforehand to tell restoring from plain enabling: Back must still be disabled after
    // the popup closes.
    page.GetButton(kBackButton)->SetState(kButtonDisabled);
    const int nextBefore = page.GetButton(kNextButton)->GetState();
    SendWindowMessage(page.GetHandle(), wm::Command, MakeWParam(kHelpButton, kButtonClicked));
    EXPECT_TRUE(g_bHelpPopupOpen);
    EXPECT_EQ(page.GetButton(kNextButton)->GetState(), kButtonDisabled);
    EXPECT_EQ(page.GetButton(kCancelButton)->GetState(), kButtonDisabled);
    // Sent by hand in place of the popup's closing, so the restoring can be checked without
    // operating the popup.
    SendWindowMessage(page.GetHandle(), UM_HELP_CLOSED);
    EXPECT_FALSE(g_bHelpPopupOpen);
    EXPECT_EQ(page.GetButton(kNextButton)->GetState(), nextBefore);
    EXPECT_EQ(page.GetButton(kBackButton)->GetState(), kButtonDisabled) << "Back was disabled before";
    EXPECT_EQ(page.GetButton(kCancelButton)->GetState(), kButtonNormal);
}

TEST_F(Pages, WelcomePageScreenshot)
{
    WelcomePage page;
    page.CreatePage(nullptr, 2);
    page.Show(0, 0);
    const QString folder = QStringLiteral(ZINTRO_TEST_OUTPUT_DIR) + QStringLiteral("/installer/pages");
    // QImage::save does not create missing folders, so the path is made first.
    QDir().mkpath(folder);
    const QImage shot = page.GetHandle()->grab().toImage();
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/welcome-stand-in.png")));
    // The title line is drawn in the header's light colour.
    EXPECT_NE(shot.pixel(300, 200), shot.pixel(300, 45));
}

} // namespace
