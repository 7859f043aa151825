// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/Window.h"
#include "installer/windows/WindowMessage.h"

#include <QImage>

#include <array>

// Scroll codes in the low word of a scroll notification.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
// Posted with each new position and once more when a drag ends.
inline constexpr int SB_THUMBPOSITION = 4;
// Posted once, when a drag starts.
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_BOTTOM = 7;

// Bits of ScrollInfo::mask, combined with |: 0x5 sets range and position and keeps the page.
inline constexpr int SIF_RANGE = 0x1;
inline constexpr int SIF_PAGE = 0x2;
inline constexpr int SIF_POS = 0x4;

// Payload of wm::SbmSetScrollInfo.
struct ScrollInfo : MessagePayload {
    // Fields whose bit is not set are ignored, so the default of 0 changes nothing.
    int mask = 0;
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;
};

// A skinned scroll bar that understands the system scroll-bar messages and reports every
// change to its owner as WM_VSCROLL or WM_HSCROLL. UI thread only.
class KScrollBar : public CWindow {
public:
    KScrollBar() = default;

    // `ownerWindow` receives the notifications and `parentWindow` holds the bar; they may differ.
    bool Create(QWidget* ownerWindow, QWidget* parentWindow, const QRect& rect, int controlId, bool horizontal);
    void SetRange(int minimum, int maximum);
    // Clamps and repaints without telling the owner; SetPosAndNotify does both.
    void SetPos(int position);
    void SetPosAndNotify(int position);
    void PageStep(bool forward);

    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }
    int Position() const { return m_position; }
    int Page() const { return m_page; }
    // The thumb's size along the scroll direction.
    int ThumbLength() const { return m_horizontal ? m_thumbWidth : m_thumbHeight; }
    int ThumbOffset() const { return m_thumbOffset; }
    int Look() const { return m_look; }

    bool WindowProc(QEvent* event) override;

private:
    static constexpr int kLooks = 3;

    void layout();
    void buildThumb(int look);
    void notify(int code);
    void paint();
    int clientLength() const;
    int pointerAlong(QPoint point) const;
    void mousePress(QPoint point);
    void mouseMove(QPoint point);
    void mouseRelease();
    bool handleMessage(WindowMessage& message);

    int m_minimum = 0;
    int m_maximum = 100;
    int m_position = 0;
    int m_page = 10;
    // The sum of the absolute ends, kept in step by SetRange. It starts at 100 to match the
    // default range, so SetPos can divide by it before any SetRange.
    int m_span = 100;
    bool m_horizontal = false;
    int m_controlId = 0;
    QWidget* m_owner = nullptr;
    int m_thumbWidth = 0;
    int m_thumbHeight = 0;
    // Pixels from the top of a vertical bar or the left end of a horizontal one.
    int m_thumbOffset = 0;
    bool m_dragging = false;
    int m_look = 0;
    QImage m_track;
    // Kept at its original size, so each layout scales m_track from the source and not from an
    // already scaled copy.
    QImage m_trackImage;
    std::array<std::array<QImage, 4>, kLooks> m_pieces; // top, filling, middle, bottom
    // Null until layout has all the pictures; a vertical bar then paints a plain thumb.
    std::array<QImage, kLooks> m_thumbs;
};
