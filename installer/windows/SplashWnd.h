// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointer>

#include <cstdint>
#include <functional>

class CResourceManager;
class CSkinImage;
class QWidget;

// The splash picture shown while the pages are built: a topmost popup of the splash's size in
// the middle of the screen, blended over what lies beneath and faded in and out where the
// window system can fade windows. Show and Hide block the UI thread for the given time.
// UI thread only.
class CSplashWnd {
public:
    // Blocks for a number of milliseconds; the default sleeps.
    using Wait = std::function<void(int milliseconds)>;

    // `resources` is borrowed and must outlive the object.
    explicit CSplashWnd(CResourceManager* resources, Wait wait = {});
    virtual ~CSplashWnd();

    CSplashWnd(const CSplashWnd&) = delete;
    CSplashWnd& operator=(const CSplashWnd&) = delete;

    // The splash picture, which the window shows alone and leaves as loaded; the ids of the
    // progress frame and stripes are the progress page's to use.
    void LoadImages(std::uint32_t splashId, std::uint32_t frameId, std::uint32_t stripesId);
    // Nothing without a splash picture or while the window exists.
    void Show(int milliseconds);
    void Hide(int milliseconds);

    QWidget* GetWindow() const { return m_window; }
    // What the window paints: the splash over the screen beneath when that could be captured.
    QImage Picture() const;

private:
    class SplashWindow;

    void blendOverScreen();
    void fade(int milliseconds, bool in);
    void destroyWindows();

    CResourceManager* m_resources;
    Wait m_wait;
    bool m_canFade;
    CSkinImage* m_splash = nullptr;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_window;
};
