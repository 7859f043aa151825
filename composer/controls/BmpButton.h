// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/controls/BlenderBase.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <array>
#include <cstdint>

class ResourceModule;

// A four-state push button drawn from state bitmaps blended over a background, and shaped for
// the mouse by its normal mask. It starts disabled. A click inside its shape emits `command`
// with the control id, queued (the owner receives it after the click has been handled).
// UI thread only.
class CBmpButton : public QWidget, public CBlenderBase {
    Q_OBJECT
public:
    enum State { Normal = 0, Pressed = 1, Hover = 2, Disabled = 3 };

    CBmpButton();

    // PNG ids of `module`. A mask id of 0 takes the PNG's own transparency; a hover or disabled
    // id of 0 means that state has no bitmap. The states are blended over `background`.
    void LoadBitmaps(const ResourceModule* module, std::uint32_t normal, std::uint32_t normalMask,
                     std::uint32_t pressed, std::uint32_t pressedMask, std::uint32_t background,
                     std::uint32_t hover, std::uint32_t disabled);
    // As LoadBitmaps over the part of the background PNG at `offset`; a background too small is
    // tiled to reach it.
    void ComposeStates(const ResourceModule* module, std::uint32_t normal, std::uint32_t normalMask,
                       std::uint32_t pressed, std::uint32_t pressedMask, std::uint32_t backgroundImage,
                       QPoint offset, std::uint32_t hover, std::uint32_t disabled);
    // A visible child of `parent` at the rectangle's position, the size of the loaded bitmaps.
    void Create(QWidget* parent, unsigned id, const QRect& rect);
    void Enable(bool enable);

    bool isButtonEnabled() const { return m_enabled; }
    State state() const { return m_state; }
    unsigned controlId() const { return m_id; }
    const QRegion& hitRegion() const { return m_hitRegion; }
    // The bitmap painted in `state`: hover and disabled fall back to normal.
    const QImage& stateBitmap(State state) const;

signals:
    void command(unsigned id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Images {
        QImage normal, normalMask, pressed, pressedMask, hover, disabled;
    };
    static Images load(const ResourceModule* module, std::uint32_t normal, std::uint32_t normalMask,
                       std::uint32_t pressed, std::uint32_t pressedMask, std::uint32_t hover,
                       std::uint32_t disabled);
    void compose(const Images& images, const QImage& fill, QPoint offset);
    void setState(State state);

    bool m_enabled = false;
    bool m_tracking = false;
    unsigned m_id = 0;
    State m_state = Disabled;
    std::array<QImage, 4> m_bitmaps; // by State
    QRegion m_hitRegion{0, 0, 1, 1};
};
