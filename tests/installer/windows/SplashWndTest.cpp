// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/SkinImage.h"
#include "installer/windows/SplashWnd.h"
#include "tests/installer/windows/ShippedSkin.h"
#include "tests/support/TestPaths.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Tests when the splash window appears, what waits it asks for and when it goes, over the shipped
// skin. Waiting is a callback given to the splash: the one from recorder() returns at once and
// notes the milliseconds and whether the window was visible at that moment. A test that wants the
// visibility must point m_splash at its splash before calling Show; while that is null, false is
// recorded.
class Splashes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_skin.isReady()); }
    CSplashWnd::Wait recorder()
    {
        // The callback is made before the splash exists, so it captures the fixture and reads
        // m_splash at each wait.
        return [this](int milliseconds) {
            m_waits.push_back(milliseconds);
            m_visibleWhileWaiting.push_back(m_splash && m_splash->GetWindow() && m_splash->GetWindow()->isVisible());
        };
    }
    windowstest::ShippedSkin m_skin;
    CSplashWnd* m_splash = nullptr;
    std::vector<int> m_waits;
    std::vector<bool> m_visibleWhileWaiting;
};

TEST_F(Splashes, WithoutFadingShowsAtOnceAndStaysForTheTime)
{
    CSplashWnd splash(&m_skin.resources(), recorder());
    m_splash = &splash;
    splash.LoadImages(765, 766, 767);
    splash.Show(250);
    QWidget* window = splash.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(400, 250));
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    // Half of 400 by 250 is 200 by 125, so the expected corner lies that far left of and above the
    // middle of the primary screen.
    EXPECT_EQ(window->geometry().center(), QRect(desktop.topLeft() + QPoint(desktop.width() / 2 - 200,
                                                                            desktop.height() / 2 - 125),
                                                 QSize(400, 250))
                                               .center());
    window->grab().toImage().save(testsupport::outputPath(QStringLiteral("installer/windows/splash.png")));
    splash.Show(250); // a second show while it is up does nothing
    EXPECT_EQ(m_waits, (std::vector<int>{250}));
    EXPECT_EQ(m_visibleWhileWaiting, (std::vector<bool>{true}));

    splash.Hide(250);
    EXPECT_EQ(splash.GetWindow(), nullptr);
    // Hide waits for its time as well, hence the second 250. Hiding again with no window adds no
    // wait.
    EXPECT_EQ(m_waits, (std::vector<int>{250, 250}));
    splash.Hide(250);
    EXPECT_EQ(m_waits.size(), 2u);
}

TEST_F(Splashes, ShowsOnlyTheSplashAndLeavesTheSharedPicturesAlone)
{
    std::vector<QImage> before;
    for (std::uint32_t id : {765u, 766u, 767u}) {
        CSkinImage* image = nullptr;
        m_skin.resources().GetImage(id, image);
        ASSERT_NE(image, nullptr) << id;
        // The copy shares its pixels until someone writes. Painting into the manager's image would
        // detach it and leave this copy with the old pixels to compare against.
        before.push_back(image->GetBitmap(CSkinImage::Picture, 0));
    }
    CSplashWnd splash(&m_skin.resources(), recorder());
    splash.LoadImages(765, 766, 767);
    splash.LoadImages(765, 766, 767); // a second load stacks nothing
    EXPECT_EQ(splash.Picture(), before[0]);
    for (std::size_t i = 0; i < before.size(); ++i) {
        CSkinImage* image = nullptr;
        m_skin.resources().GetImage(765 + std::uint32_t(i), image);
        EXPECT_EQ(image->GetBitmap(CSkinImage::Picture, 0), before[i]) << "picture " << 765 + i << " changed";
    }
}

TEST_F(Splashes, WithoutASplashPictureNothingHappens)
{
    CSplashWnd splash(&m_skin.resources(), recorder());
    // No window may appear without the first picture, even though the other two exist; a missing
    // resource manager must have the same result.
    splash.LoadImages(1, 766, 767);
    splash.Show(250);
    splash.Hide(250);
    EXPECT_EQ(splash.GetWindow(), nullptr);
    EXPECT_TRUE(m_waits.empty());
    CSplashWnd none(nullptr, recorder());
    none.LoadImages(765, 766, 767);
    none.Show(250);
    EXPECT_EQ(none.GetWindow(), nullptr);
}

TEST_F(Splashes, DestroyingTheObjectRemovesAShownWindow)
{
    // A QPointer turns null when its widget is destroyed, so it can be checked after the splash
    // has gone out of scope without a Hide.
    QPointer<QWidget> window;
    {
        CSplashWnd splash(&m_skin.resources(), recorder());
        splash.LoadImages(765, 766, 767);
        splash.Show(0);
        window = splash.GetWindow();
        ASSERT_FALSE(window.isNull());
    }
    EXPECT_TRUE(window.isNull());
}

} // namespace
