// SPDX-License-Identifier: GPL-3.0-or-later
// The web update panel in the welcome page, against a loopback server started by each test.
#include "installer/config/Configuration.h"
#include "installer/config/InstallerObjects.h"
#include "installer/config/TextReader.h"
#include "installer/engine/WebUpdateMessages.h"
#include "installer/pages/PageController.h"
#include "installer/pages/WelcomePage.h"
#include "installer/windows/Progressbar.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/WebUpdateWnd.h"
#include "tests/installer/config/Utf16Text.h"
#include "tests/installer/windows/DialogDriver.h"
#include "tests/installer/windows/ShippedSkin.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestPaths.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::LoopbackHttpServer;

namespace {

using Reply = LoopbackHttpServer::Reply;

// Published as the main window so that the panel has a controller to ask for names. The product
// name reappears in the up-to-date message one test expects; the actions do nothing, because a
// restart request goes to RestartReceiver.
class NamedController : public PageController {
public:
    void Next() override {}
    void Back() override {}
    void Cancel() override {}
    void Exit() override {}
    bool Abort() override { return false; }
    void RestartOperation() override {}
    void StartOperation(int) override {}
    QString GetProductName() const override { return QStringLiteral("Zintro"); }
    QString GetLanguageCode() const override { return QStringLiteral("eng-us"); }
    QString GetDefaultTargetFolder() override { return {}; }
    void SetTargetFolder(const QString&) override {}
    bool GetEulaPath(QString&, QString&) override { return false; }
};

// The controller's window as the panel sees it: the receiver of the restart request.
class RestartReceiver : public QWidget {
public:
    // Takes every event of the restart type as handled, but records a path only when it is a
    // window message carrying an update request. A message with the wrong payload therefore shows
    // up as a missing entry.
    bool event(QEvent* event) override
    {
        if (event->type() == static_cast<QEvent::Type>(UM_RESTART_WITH_UPDATE)) {
            if (auto* message = dynamic_cast<WindowMessage*>(event))
                if (auto* request = dynamic_cast<UpdateRestartRequest*>(message->Payload()))
                    restarts << request->path;
            return true;
        }
        return QWidget::event(event);
    }
    // A list and not a flag, so a test can tell one restart request from two.
    QStringList restarts;
};

Reply reply(QByteArray body, int status = 200)
{
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// Makes its own copy of the bytes, so the result outlives the vector, which callers pass as a
// temporary.
QByteArray bytesOf(const ByteVector& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

// Clicks the middle of the child button with this control id. If no button has it, nothing is
// pressed and the question stays unanswered.
void pressAnswer(QWidget* alert, int id)
{
    for (QAbstractButton* button : alert->findChildren<QAbstractButton*>())
        if (ControlIdOf(button) == id)
            windowstest::Click(button, button->rect().center());
}

// Keeps the event loop running until the condition holds, since the replies and the posted
// messages arrive through it. The condition is tested before the clock: one that already holds
// returns true without processing anything, and one that never holds gives false after 20 seconds.
// It can also be called from inside an open dialog, as the test with the unanswered question does.
bool spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The panel draws its separator line this far below its top; above it the page shows through.
constexpr int kPanelLineOffset = 24;

// A test first sets the server's replies with offer() and serve(), then calls showPage(), and then
// drives the panel with reach() and press(). The replies have to be in place before the page is
// painted, because painting starts the check.
class WebUpdatePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_skin.isReady());
        ASSERT_TRUE(m_server.isListening());
        ASSERT_TRUE(m_temp.isValid());
        ASSERT_EQ(m_skin.resources().LoadLanguage(LanguageFileName(QStringLiteral("eng-us"))), ResourceResult::Ok);
        // Sends temporary files into this test's own folder, so leftInTemp() sees just what the
        // download left behind.
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        // 6.83.0 is the version that offers are compared with. Server and file name together make
        // /updates/info.txt, the path offer() answers.
        const ByteVector text = configtest::utf16File(
            QStringLiteral("[MSI1]\nVERSION=6.83.0\n[WEB UPDATE]\nSERVER=%1/updates\nFILENAME=info.txt\n").arg(m_server.url()));
        CTextReader reader(text);
        m_configuration.Parse(reader);
        SetConfiguration(&m_configuration);
        SetMainWindow(&m_controller);
    }
    void TearDown() override
    {
        // The page goes first, while the configuration and the controller it was made with are
        // still published.
        m_page.reset();
        SetMainWindow(nullptr);
        SetConfiguration(nullptr);
        // This layout flag is global and outlives the page, so it is cleared for the next test.
        g_bWebUpdateBarLayout = false;
        qunsetenv("TMPDIR");
    }

    // Answers the check with a version and a place to download from. FILE and SERVER combine to
    // /files/Zintro_Setup, the path serve() fills, so the two must be changed together. A delay
    // holds the answer back long enough for the checking state to be seen.
    void offer(const QString& version, std::chrono::milliseconds delay = std::chrono::milliseconds(0))
    {
        Reply info = reply(bytesOf(configtest::utf16File(
            QStringLiteral("VERSION=%1\nFILE=Zintro_Setup\nSERVER=%2/files\n").arg(version, m_server.url()))));
        info.delay = delay;
        m_server.setReply(QStringLiteral("/updates/info.txt"), info);
    }

    // Provides the file to download as `size` equal bytes. With `stallAfter` the server stops
    // partway, which holds the download at a known percentage for as long as a test needs it.
    void serve(qsizetype size, std::int64_t stallAfter = -1, int status = 200)
    {
        Reply file = reply(QByteArray(size, 'z'), status);
        file.stallAfter = stallAfter;
        m_server.setReply(QStringLiteral("/files/Zintro_Setup"), file);
    }

    // The welcome page with its panel, shown, as the controller makes it.
    CWebUpdateWnd& showPage()
    {
        // A page from an earlier call is destroyed here, so a test can show one page after
        // another.
        m_page = std::make_unique<WelcomePage>();
        m_page->CreatePage(&m_receiver, kModeInstall);
        m_page->Show(0, 0);
        EXPECT_NE(m_page->GetWebUpdatePanel(), nullptr);
        return *m_page->GetWebUpdatePanel();
    }

    // Only sees the state at the end of each pass through the event loop. A state that comes and
    // goes between two looks is missed, so a short-lived one needs a delayed reply or a stalled
    // download.
    bool reach(WebUpdatePanelState state)
    {
        return spinUntil([&] {
            // The page's paint draws the panel and starts the check; offscreen, nothing paints by itself.
            m_page->GetHandle()->repaint();
            return panel().GetState() == state;
        });
    }

    CWebUpdateWnd& panel() const { return *m_page->GetWebUpdatePanel(); }
    int nextState() const { return m_page->GetButton(kNextButton)->GetState(); }

    // Sends the panel the command its button would send, without a mouse click. The call is
    // synchronous, so the new state can be checked right after it. What it does depends on the
    // state: cancel the check, start the download or ask about cancelling it.
    void press() const
    {
        SendWindowMessage(panel().GetHandle(), wm::Command, MakeWParam(CWebUpdateWnd::kButtonId, kButtonClicked));
    }

    void screenshot(const QString& name) const
    {
        QCoreApplication::processEvents();
        const QImage image = m_page->GetHandle()->grab().toImage();
        EXPECT_TRUE(image.save(testsupport::outputPath(QStringLiteral("installer/windows/webupdate-%1.png").arg(name))));
    }

    // The welcome texts end above the panel: no rectangle of theirs meets it, and the panel's
    // clear strip above its separator line holds no ink.
    void expectTextsAbovePanel() const
    {
        // Painted first so that the text rectangle and the picture both reflect the panel's
        // present layout.
        m_page->GetHandle()->repaint();
        const QRect texts = m_page->GetStepTextRect();
        const QRect panelRect = panel().GetRect();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_LT(texts.bottom(), panelRect.top()) << "the step texts run under the panel";
        const QImage image = m_page->GetHandle()->grab().toImage();
        int ink = 0;
        // Looks at the 24 rows from the panel's top, leaving 20 pixels out at each side. Lightness
        // runs from 0 for black to 255 for white, and anything under 160 counts as ink.
        for (int y = panelRect.top(); y < panelRect.top() + kPanelLineOffset; ++y)
            for (int x = 20; x < image.width() - 20; ++x)
                ink += image.pixelColor(x, y).lightness() < 160 ? 1 : 0;
        EXPECT_EQ(ink, 0) << "text is drawn in the panel's strip above its line";
    }

    QStringList leftInTemp() const { return QDir(m_temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    windowstest::ShippedSkin m_skin;
    LoopbackHttpServer m_server;
    QTemporaryDir m_temp;
    CConfiguration m_configuration{nullptr};
    NamedController m_controller;
    RestartReceiver m_receiver;
    // Declared last, so it is also the first member to be destroyed, ahead of the receiver,
    // configuration and server.
    std::unique_ptr<WelcomePage> m_page;
};

TEST_F(WebUpdatePanel, OffersANewerVersionAndHoldsNextWhileChecking)
{
    // The reply is held for 800 milliseconds so that the checking state lasts long enough for its
    // texts and the screenshot.
    offer(QStringLiteral("6.84.0"), std::chrono::milliseconds(800));
    CWebUpdateWnd& wnd = showPage();
    // Next is already held back before reach() forces the first repaint.
    EXPECT_EQ(nextState(), kButtonDisabled);
    ASSERT_TRUE(reach(WebUpdatePanelState::Checking));
    EXPECT_EQ(wnd.GetStatusText(), QStringLiteral("Checking for update..."));
    EXPECT_EQ(wnd.GetButton()->GetCaption(), QStringLiteral("Cancel the update check"));
    screenshot(QStringLiteral("checking"));
    ASSERT_TRUE(reach(WebUpdatePanelState::UpdateAvailable));
    EXPECT_EQ(wnd.GetStatusText(),
              QStringLiteral("Updated version of Zintro_Setup, version 6.84.0, is now available for download."));
    EXPECT_EQ(wnd.GetButton()->GetCaption(), QStringLiteral("Start download"));
    // The button may follow a little after the state, so its change is waited for and not read at
    // once.
    ASSERT_TRUE(spinUntil([&] { return nextState() != kButtonDisabled; })) << "Next stays disabled with an offer";
    screenshot(QStringLiteral("available"));
}

TEST_F(WebUpdatePanel, CheckOutcomesEnableNext)
{
    const struct {
        const char* name;
        std::function<void()> arrange;
        WebUpdatePanelState state;
        QString text;
    } cases[] = {
        {"up-to-date", [&] { offer(QStringLiteral("6.83.0.9")); }, WebUpdatePanelState::UpToDate,
         QStringLiteral("Your version of Zintro is up to date. Click Next to continue installation.")},
        {"check-failed", [&] { m_server.setReply(QStringLiteral("/updates/info.txt"), reply("gone", 404)); },
         WebUpdatePanelState::CheckFailed, QStringLiteral("Checking for update failed or timed out")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before showPage(), since the new page's first paint sends the request.
        c.arrange();
        CWebUpdateWnd& wnd = showPage();
        ASSERT_TRUE(reach(c.state));
        EXPECT_EQ(wnd.GetStatusText(), c.text);
        EXPECT_FALSE(wnd.GetButton()->GetHandle()->isVisible());
        ASSERT_TRUE(spinUntil([&] { return nextState() != kButtonDisabled; }));
        screenshot(QLatin1String(c.name));
    }
}

TEST_F(WebUpdatePanel, ACancelledCheckIgnoresItsResult)
{
    // A clearly newer version, so applying the late answer by mistake would visibly change the
    // state to an available update.
    offer(QStringLiteral("7.0.0"), std::chrono::milliseconds(300));
    CWebUpdateWnd& wnd = showPage();
    ASSERT_TRUE(reach(WebUpdatePanelState::Checking));
    press();
    EXPECT_EQ(wnd.GetState(), WebUpdatePanelState::CheckCancelled);
    EXPECT_EQ(wnd.GetStatusText(), QStringLiteral("Operation cancelled."));
    // The check ends on the server's answer; its result changes nothing.
    ASSERT_TRUE(spinUntil([&] { return m_server.requests().size() == 1; }));
    // Waits 600 milliseconds, twice the reply's delay. Looking at once would pass even if the late
    // result were about to replace the cancelled state.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 600)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(wnd.GetState(), WebUpdatePanelState::CheckCancelled);
    EXPECT_NE(nextState(), kButtonDisabled);
    screenshot(QStringLiteral("check-cancelled"));
}

TEST_F(WebUpdatePanel, DownloadShowsSizesPercentageAndTimeThenCancels)
{
    offer(QStringLiteral("6.84.0"));
    // The server stops at 1,900,000 of 2,500,000 bytes, which is 76 percent. Sizes are shown in
    // whole millions, so 1.9 reads as 1 MB and 2.5 as 2 MB. The stall also keeps the download from
    // ending before it is cancelled.
    serve(2'500'000, 1'900'000);
    CWebUpdateWnd& wnd = showPage();
    ASSERT_TRUE(reach(WebUpdatePanelState::UpdateAvailable));
    press();
    ASSERT_EQ(wnd.GetState(), WebUpdatePanelState::Downloading);
    EXPECT_EQ(wnd.GetButton()->GetCaption(), QStringLiteral("Cancel download"));
    ASSERT_TRUE(spinUntil([&] { return wnd.GetStatusText().endsWith(QStringLiteral("76 % ( 1 MB / 2 MB )")); }))
        << qPrintable(wnd.GetStatusText());
    EXPECT_TRUE(wnd.GetStatusText().startsWith(QStringLiteral("Downloading Zintro_Setup from ") + m_server.url()));
    // Divides before multiplying, so the position moves in whole steps per percent. With a range
    // of 250, for example, 76 percent would be 2 * 76 = 152 and not 190.
    EXPECT_EQ(wnd.GetProgressbar()->GetPos(), wnd.GetProgressbar()->GetRange() / 100 * 76);
    EXPECT_EQ(nextState(), kButtonDisabled);
    // Leading units that are zero are left out, but smaller ones after them stay: 2 minutes
    // exactly still reads 2min 0sec.
    const struct {
        TimeLeft time;
        QString text;
    } times[] = {
        {{0, 0, 9}, QStringLiteral("Estimated time left: 9sec")},
        {{0, 2, 0}, QStringLiteral("Estimated time left: 2min 0sec")},
        {{1, 5, 30}, QStringLiteral("Estimated time left: 1h 5min 30sec")},
    };
    for (const auto& t : times) {
        // The times are sent to the panel by hand, since an estimate from a real transfer would
        // differ from run to run.
        WebUpdatePost post{UM_DOWNLOAD_TIME_LEFT, 0, 0, {}, t.time, {}};
        SendWindowMessage(wnd.GetHandle(), UM_DOWNLOAD_TIME_LEFT, 0, 0, std::make_unique<WebUpdatePayload>(post));
        EXPECT_EQ(wnd.GetTimeText(), t.text);
    }
    expectTextsAbovePanel();
    screenshot(QStringLiteral("downloading"));

    bool asked = false;
    // Has to be set up before press(), which does not return until the question is closed; set up
    // afterwards, it would never get the chance to answer.
    windowstest::WhenShown answer([](QWidget* w) { return w->objectName() == QStringLiteral("KAlertDlgClass"); },
                                  [&](QWidget* w) {
                                      asked = true;
                                      pressAnswer(w, 6);
                                  });
    press();
    EXPECT_TRUE(asked) << "no question before cancelling";
    // Waits until the button can be used again, which comes after the cancelling itself, and only
    // then looks at the state and at the temporary folder.
    ASSERT_TRUE(spinUntil([&] { return wnd.GetButton()->GetState() == kButtonNormal; }));
    EXPECT_EQ(wnd.GetState(), WebUpdatePanelState::DownloadCancelled);
    EXPECT_EQ(wnd.GetStatusText(), QStringLiteral("Downloading was cancelled."));
    EXPECT_EQ(wnd.GetButton()->GetCaption(), QStringLiteral("Start download")) << "the download is not offered again";
    EXPECT_EQ(leftInTemp(), QStringList()) << "the partial file stayed";
    ASSERT_TRUE(spinUntil([&] { return nextState() != kButtonDisabled; }));
    screenshot(QStringLiteral("cancelled"));
}

TEST_F(WebUpdatePanel, FinishedDownloadGoesToTheController)
{
    offer(QStringLiteral("6.84.0"));
    // Large enough to be accepted and with no stall, so the download runs to its end.
    serve(600'000);
    CWebUpdateWnd& wnd = showPage();
    ASSERT_TRUE(reach(WebUpdatePanelState::UpdateAvailable));
    press();
    ASSERT_TRUE(spinUntil([&] { return !m_receiver.restarts.isEmpty(); }));
    EXPECT_EQ(wnd.GetState(), WebUpdatePanelState::Restarting);
    // Below a million bytes both sizes are 0 while the percentage still reaches 100.
    EXPECT_TRUE(wnd.GetStatusText().endsWith(QStringLiteral("100 % ( 0 MB / 0 MB )"))) << qPrintable(wnd.GetStatusText());
    // The file must still be there in full when the controller receives its path; it is now the
    // controller that needs it.
    EXPECT_EQ(QFileInfo(m_receiver.restarts.front()).size(), 600'000);
    // Next stays held back during a restart, unlike after a cancelled or failed download.
    EXPECT_EQ(nextState(), kButtonDisabled);
    screenshot(QStringLiteral("restarting"));

    // The controller refuses a file that does not verify: the panel says so and Next works.
    PostWindowMessage(wnd.GetHandle(), UM_DOWNLOAD_FAILED, static_cast<quintptr>(DownloadFailure::NotTrusted));
    ASSERT_TRUE(reach(WebUpdatePanelState::DownloadFailed));
    EXPECT_EQ(wnd.GetStatusText(), QStringLiteral("Downloading failed."));
    ASSERT_TRUE(spinUntil([&] { return nextState() != kButtonDisabled; }));
    screenshot(QStringLiteral("refused"));
}

TEST_F(WebUpdatePanel, FailedDownloadEnablesNext)
{
    offer(QStringLiteral("6.84.0"));
    serve(400); // 500 bytes or less is no installer
    CWebUpdateWnd& wnd = showPage();
    ASSERT_TRUE(reach(WebUpdatePanelState::UpdateAvailable));
    press();
    ASSERT_TRUE(reach(WebUpdatePanelState::DownloadFailed));
    EXPECT_EQ(wnd.GetStatusText(), QStringLiteral("Downloading failed."));
    EXPECT_FALSE(wnd.GetButton()->GetHandle()->isVisible());
    // The failure itself must undo the download layout, as this is checked before TearDown clears
    // the flag.
    EXPECT_FALSE(g_bWebUpdateBarLayout);
    // A file that was refused for its size must not stay behind either.
    EXPECT_EQ(leftInTemp(), QStringList());
    ASSERT_TRUE(spinUntil([&] { return nextState() != kButtonDisabled; }));
    screenshot(QStringLiteral("failed"));
}

TEST_F(WebUpdatePanel, DownloadEndingWhileTheQuestionIsOpenStillRestarts)
{
    offer(QStringLiteral("6.84.0"));
    // 3000 bytes is above the size limit, so the file is accepted. The delay of 400 milliseconds
    // leaves time for the question to open before the download ends.
    Reply late = reply(QByteArray(3000, 'z'));
    late.delay = std::chrono::milliseconds(400);
    m_server.setReply(QStringLiteral("/files/Zintro_Setup"), late);
    CWebUpdateWnd& wnd = showPage();
    ASSERT_TRUE(reach(WebUpdatePanelState::UpdateAvailable));
    press();
    // The question stays unanswered until the download has ended.
    windowstest::WhenShown wait([](QWidget* w) { return w->objectName() == QStringLiteral("KAlertDlgClass"); },
                                [&](QWidget*) {
                                    // Runs the event loop while the question is open and presses
                                    // no answer. The panel must stop at the finished state
                                    // meanwhile, without asking for the restart yet.
                                    spinUntil([&] { return wnd.GetState() == WebUpdatePanelState::DownloadFinished; });
                                });
    press();
    // press() has returned, so the question is closed, and the restart held back until then must
    // have begun.
    EXPECT_EQ(wnd.GetState(), WebUpdatePanelState::Restarting);
    ASSERT_TRUE(spinUntil([&] { return !m_receiver.restarts.isEmpty(); })) << "no restart after the question closed";
    // The end of the download and the closing of the question both lead towards a restart, but
    // only one request may go out.
    EXPECT_EQ(m_receiver.restarts.size(), 1);
}

TEST_F(WebUpdatePanel, MirroredForRightToLeftLanguages)
{
    // Set before the page is created, so that page and panel are laid out mirrored from the start.
    g_bLayoutRTL = true;
    offer(QStringLiteral("6.84.0"));
    // Stops at 1,000,000 of 2,500,000 bytes, which is 40 percent, so the bar is partly filled when
    // the picture is taken.
    serve(2'500'000, 1'000'000);
    CWebUpdateWnd& wnd = showPage();
    ASSERT_TRUE(reach(WebUpdatePanelState::UpdateAvailable));
    press();
    ASSERT_TRUE(spinUntil([&] { return wnd.GetStatusText().contains(QStringLiteral("40 %")); }));
    const QRect button = wnd.GetButton()->GetHandle()->geometry();
    EXPECT_LT(button.right(), m_page->GetClientWidth() / 2) << "the button stayed on the right";
    // The bar is drawn on the right half: its left end lies right of the page's middle.
    const QImage image = m_page->GetHandle()->grab().toImage();
    const int barY = CProgressbar::kWebUpdateOrigin.y() + 4;
    // Compares two points in one row: x 20 shows the plain page, and x 45 would show the bar if it
    // were still on the left. Equal colours mean that no bar is there.
    EXPECT_EQ(image.pixelColor(40 + 5, barY), image.pixelColor(20, barY)) << "the bar is still on the left";
    expectTextsAbovePanel();
    screenshot(QStringLiteral("downloading-rtl"));
    // The page goes while the flag still matches its layout. This fixture's TearDown does not
    // touch the flag, so the test clears it itself.
    m_page.reset();
    g_bLayoutRTL = false;
}

TEST_F(WebUpdatePanel, NoPanelWithoutTheWebUpdate)
{
    // An empty configuration replaces the one from SetUp before the page is created, so the page
    // finds no web update settings.
    CConfiguration plain(nullptr);
    SetConfiguration(&plain);
    // Built by hand because showPage() expects a panel to exist.
    m_page = std::make_unique<WelcomePage>();
    m_page->CreatePage(&m_receiver, kModeInstall);
    EXPECT_EQ(m_page->GetWebUpdatePanel(), nullptr);
    // With no check to wait for, Next is usable from the start.
    EXPECT_NE(nextState(), kButtonDisabled);
}

} // namespace
