// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/views/TimeScale.h"

#include <QColor>
#include <QImage>
#include <QWidget>

// The time ruler under the storyboard: ticks and time labels for the current scale and scroll
// offset, and a dotted marker at the pointer's place over the strip. UI thread only.
class CTimelineScale : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 36;

    CTimelineScale(QWidget* parent, QColor background, QColor ticks);

    void SetScale(const TimeScale& scale);
    void SetOffset(int pixels);
    int offset() const { return m_offset; }
    // The marker at a global x.
    void MarkAt(int globalX);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void DrawRuler(bool rebuild);

    TimeScale m_scale;
    int m_offset = 0;
    int m_marker = 0;
    QColor m_background;
    QColor m_ticks;
    QImage m_tickBitmap; // one step wider than the ruler, scrolled by copying from an offset
};
