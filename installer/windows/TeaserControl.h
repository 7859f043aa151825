// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/Window.h"

#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class CSkinImage;
class QPainter;

// The rotating advertisement of the progress page: the configured teasers ([TEASER] sections),
// each a picture (a right-to-left one of its own) with a language text, shown one at a time.
// Type 1 teasers are advanced by the progress page as the install progresses; type 2 teasers
// advance on their own every period.
//
// The control's window is a small child at the page's top-left that shows the page beneath
// it; the picture and the text are drawn by Paint into the host page's painter, in page
// coordinates. Without teasers no window is created. UI thread only.
class CTeaserControl : public CWindow {
public:
    enum ShowType : int { ShownByProgress = 1, ShownRecurring = 2 };
    // Where the text of every teaser goes, in page coordinates.
    static constexpr QRect kTextRect{QPoint(216, 370), QPoint(549, 426)};
    static constexpr int kFontHeight = 15;

    // Loads the teasers of the configuration; `page` (with its window) outlives the control.
    explicit CTeaserControl(CWindow* page);
    ~CTeaserControl() override;

    // Arms the rotation: every `seconds` the next teaser becomes current.
    void StartTimer(int seconds);
    bool IsTimerRunning() const { return m_timer.isActive(); }
    // The current teaser's picture at the drawing rectangle and its text, in page coordinates.
    void Paint(QPainter& painter);

    bool HasTeasers() const { return m_hasTeasers; }
    int GetCount() const { return static_cast<int>(m_texts.size()); }
    int GetShowType() const { return m_showType; }
    int GetPeriod() const { return m_period; } // seconds
    int GetIndex() const { return m_index; }
    void SetIndex(int index);
    bool IsTimerStarted() const { return m_timerStarted; }
    void SetTimerStarted(bool started) { m_timerStarted = started; }
    // Progress-driven rotation, kept for the progress page: positions of the total bar.
    unsigned GetStep() const { return m_step; }
    void SetStep(unsigned step) { m_step = step; }
    unsigned GetThreshold() const { return m_threshold; }
    void SetThreshold(unsigned threshold) { m_threshold = threshold; }
    QRect GetDrawingRect() const { return m_drawingRect; }
    // Where the picture goes in the page; the pictures are blended over the page there.
    void SetDrawingRect(const QRect& rect);

    bool WindowProc(QEvent* event) override;

private:
    struct TeaserText {
        std::int32_t graphicId;
        std::int32_t graphicIdRtl;
        std::int32_t textId;
        QString fontFace;
        QColor fontColour;
    };

    void loadTeasers();
    void createWindow();
    void advance();
    QRect onPage(const QRect& rect) const;

    CWindow* m_page;
    bool m_hasTeasers = false;
    int m_showType = ShownByProgress;
    int m_period = 0;
    int m_index = 0;
    QBasicTimer m_timer;
    bool m_timerStarted = false;
    unsigned m_step = 0;
    unsigned m_threshold = 0;
    QRect m_drawingRect;
    QFont m_font;
    CSkinImage* m_pageBackground = nullptr;
    std::vector<CSkinImage*> m_images;    // borrowed from the resources; null where none loaded
    std::vector<CSkinImage*> m_imagesRtl;
    std::vector<TeaserText> m_texts;
};
