// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/views/TimeScale.h"

#include <QWidget>

class CBmpButton;
class CElement;
class CPageWnd;
class CTimelineScale;
class QScrollBar;
class StripHost;

// The lower part of the main view: the storyboard strip with its two scroll bars, the time
// ruler under it and the two zoom buttons. It owns the time scale that strip and ruler share
// and keeps the scroll bars in step with the strip's extent. UI thread only.
class CTimelineControl : public QWidget {
    Q_OBJECT
public:
    static constexpr unsigned kZoomInId = 108;
    static constexpr unsigned kZoomOutId = 109;
    // Scroll range beyond the strip's end, so the add-page tile never sits at the edge.
    static constexpr int kScrollSlack = 50;

    CTimelineControl(QWidget* parent, StripHost& host);

    // Rebuilds the strip from the host's document; the main view calls it for every update.
    void Rebuild();
    void Zoom(bool in);

    const TimeScale& timeScale() const { return m_scale; }
    CPageWnd* strip() const { return m_strip; }
    CTimelineScale* ruler() const { return m_ruler; }
    QScrollBar* horizontalBar() const { return m_hBar; }
    QScrollBar* verticalBar() const { return m_vBar; }
    // The area left for the strip: less the ruler, the bottom row and a shown vertical bar.
    QRect GetStripRect() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateZoomButtons();
    void UpdateScrollBars();
    void ClampScrollOffset();
    void Scrolled();
    void OnEditPage(CElement* page);

    StripHost& m_host;
    TimeScale m_scale;
    CTimelineScale* m_ruler = nullptr;
    QScrollBar* m_hBar = nullptr;
    QScrollBar* m_vBar = nullptr;
    CBmpButton* m_zoomIn = nullptr;
    CBmpButton* m_zoomOut = nullptr;
    CPageWnd* m_strip = nullptr;
};
