// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/SplashWnd.h"

#include "installer/config/ResourceManager.h"
#include "installer/config/SkinImage.h"
#include "installer/windows/WindowCapture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Shows a skin picture in a frameless window centred on the primary screen, blocking the caller
// while it appears and disappears. LoadImages must supply the picture before Show, which creates
// an owner widget and the splash window as its child, blends the picture with the screen and fades
// it in. Hide reverses the fade and deletes both widgets. The window keeps no copy of the picture
// but asks Picture for it at each paint, and all delays go through m_wait.
constexpr int kFadeStepMs = 20;

void sleepFor(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A 600 x 400 picture on a 1920 x 1080 screen gets the offset (660, 340).
QPoint centredIn(QSize outer, QSize inner)
{
    return QPoint(outer.width() / 2 - inner.width() / 2, outer.height() / 2 - inner.height() / 2);
}

} // namespace

// The splash's own window: it only ever paints the object's picture.
class CSplashWnd::SplashWindow : public QWidget {
public:
    SplashWindow(CSplashWnd& splash, QWidget* owner)
        : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
        , m_splash(splash)
    {
        // The picture covers the window, so Qt need not erase the background before each paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), m_splash.Picture());
    }

private:
    CSplashWnd& m_splash;
};

// An empty `wait` is replaced by a real sleep, so m_wait can be called without a check. The two
// platforms named here have no visible screen, so fading is switched off for them.
CSplashWnd::CSplashWnd(CResourceManager* resources, Wait wait)
    : m_resources(resources)
    , m_wait(wait ? std::move(wait) : Wait(sleepFor))
    , m_canFade(QGuiApplication::platformName() != QLatin1String("offscreen")
                && QGuiApplication::platformName() != QLatin1String("minimal"))
{
}

CSplashWnd::~CSplashWnd()
{
    destroyWindows();
}

void CSplashWnd::LoadImages(std::uint32_t splashId, std::uint32_t /*frameId*/, std::uint32_t /*stripesId*/)
{
    // The window shows the splash alone. The progress frame and stripes are the progress page's,
    // and the pictures are shared with every window, so nothing is blended into them here.
    m_splash = nullptr;
    // Without resources m_splash stays null; Show then opens nothing and Picture returns a null
    // image.
    if (m_resources)
        m_resources->GetImage(splashId, m_splash);
}

QImage CSplashWnd::Picture() const
{
    if (!m_splash)
        return QImage();
    // A Result bitmap exists only after composing; until then the plain picture is used.
    const QImage composed = m_splash->GetBitmap(CSkinImage::Result, 0);
    return composed.isNull() ? m_splash->GetBitmap(CSkinImage::Picture, 0) : composed;
}

void CSplashWnd::blendOverScreen()
{
    // Works on the window's rectangle, so the geometry must be set first. If the capture fails,
    // nothing is composed and the picture stays as it was.
    const QRect area = m_window->geometry();
    if (!CaptureWindow(*m_splash, nullptr, area.x(), area.y(), area.width(), area.height(), 0, 0).isNull())
        m_splash->Compose(CSkinImage::ComposeMode::Keep, 0, 0);
}

void CSplashWnd::fade(int milliseconds, bool in)
{
    // 500 ms gives 25 steps of 20 ms, each changing the opacity by 0.04; 50 ms gives 2 steps of 25
    // ms. At least one step is made, which avoids a division by zero and still reaches the final
    // opacity.
    const int steps = std::max(1, milliseconds / kFadeStepMs);
    for (int step = 1; step <= steps; ++step) {
        const double opacity = static_cast<double>(step) / steps;
        m_window->setWindowOpacity(in ? opacity : 1.0 - opacity);
        m_wait(milliseconds / steps);
    }
}

void CSplashWnd::Show(int milliseconds)
{
    if (!m_splash || m_window)
        return;
    const QSize size(m_splash->GetWidth(CSkinImage::Picture), m_splash->GetHeight(CSkinImage::Picture));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->geometry() : QRect(QPoint(0, 0), size);
    m_owner = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_window = new SplashWindow(*this, m_owner);
    m_window->setGeometry(QRect(desktop.topLeft() + centredIn(desktop.size(), size), size));
    // Done before the window is shown, so the splash is not in its own background.
    blendOverScreen();
    if (m_canFade) {
        // Set before show, otherwise the picture would flash at full opacity before the fade.
        m_window->setWindowOpacity(0.0);
        m_window->show();
        fade(milliseconds, true);
    } else {
        m_window->show();
        m_wait(milliseconds);
    }
}

void CSplashWnd::Hide(int milliseconds)
{
    if (!m_window)
        return;
    if (m_canFade) {
        blendOverScreen();
        fade(milliseconds, false);
    } else {
        m_wait(milliseconds);
    }
    destroyWindows();
}

void CSplashWnd::destroyWindows()
{
    // Both QPointers become null with the widgets, so a second call, such as the destructor's
    // after Hide, does nothing and Show can open a new window.
    delete m_owner.data(); // the splash window is its child
}
