// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/controls/BlenderBase.h"

#include "platform/suite/BitmapUtil.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <cstdint>

class ResourceModule;

// What the slider tells its owner, with the position after clamping and the control id.
inline constexpr int UM_SLIDER_POS = 0x700;   // after every change through SetPos
inline constexpr int UM_SLIDER_BEGIN = 0x701; // before a page step by a click; when a drag starts
inline constexpr int UM_SLIDER_END = 0x702;   // after a page step by a click; when a drag ends

// A slider whose thumb is blended over a track bitmap; the track's size is the window's size.
// Messages go out through `sliderMessage`, queued, and only once the window has been created.
// Clicks and drags count only after EnableInput(true). UI thread only.
class CBmpSlider : public QWidget, public CBlenderBase {
    Q_OBJECT
public:
    CBmpSlider();

    // Thumb and track PNG ids of `module`, both with their own transparency; the track is
    // blended over `background`. Range, position and page are kept.
    void LoadBitmaps(const ResourceModule* module, std::uint32_t thumb, std::uint32_t track,
                     std::uint32_t background);
    void Create(QWidget* parent, unsigned id, const QRect& rect, bool horizontal);
    void EnableInput(bool enable) { m_input = enable; }
    // A minimum not below the maximum becomes maximum - 1.
    void SetRange(int minimum, int maximum);
    void SetPos(int position);
    // One page forwards or backwards; with `notify`, between UM_SLIDER_BEGIN and UM_SLIDER_END.
    void Step(bool forward, bool notify);
    // Stretches the middle third of the track to make it `length` pixels long along the axis.
    void SetLength(int length);

    int pos() const { return m_pos; }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    QPoint thumbOffset() const { return m_thumbOffset; }
    QRect thumbRect() const;
    const QImage& track() const { return m_track; }

signals:
    void sliderMessage(int message, int position, unsigned id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void post(int message);
    int along(QPoint point) const { return m_horizontal ? point.x() : point.y(); }
    int thumbAlong() const { return along(m_thumbOffset); }
    int thumbLength() const { return m_horizontal ? m_thumbSize.width() : m_thumbSize.height(); }
    int trackLength() const { return m_horizontal ? m_track.width() : m_track.height(); }

    bool m_horizontal = true;
    bool m_input = false;
    bool m_dragging = false;
    bool m_created = false;
    QPoint m_thumbOffset;
    int m_span = 100;
    int m_max = 100;
    int m_min = 0;
    int m_pos = 0;
    int m_page = 20;
    unsigned m_id = 0;
    QImage m_track;
    CKBitmapUtil m_thumb; // Loaded: the thumb; Mask: its transparency
    QSize m_thumbSize;
};
