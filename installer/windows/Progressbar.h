// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/Window.h"

class CSkinImage;
class QPainter;

// While set, every progress bar paints at the web update panel's place in its host page.
extern bool g_bWebUpdateBarLayout;

// The skinned progress bar: a background with a highlight that grows with the position. The
// changed flag tells the owner that the whole percentage may have moved. UI thread only.
class CProgressbar : public CWindow {
public:
    static constexpr unsigned kInitialRange = 500;
    static constexpr int kWebUpdateWidth = 340;
    static constexpr QPoint kWebUpdateOrigin{40, 375};

    // Creates the window at (0, 0) in `page`, of the bar background's size.
    CProgressbar(CWindow* page, int controlId);

    unsigned GetPos() const { return m_position; }
    unsigned GetRange() const { return m_range; }
    void SetPos(unsigned position);
    void SetRange(unsigned range, bool keepRatio);
    // The changed flag; reading clears it.
    bool TakeChanged();
    void MarkChanged() { m_changed = true; }
    // Reloads the pictures and blends them over the page background at the bar's position.
    void LoadImages();
    void Paint(QPainter& painter);

    bool WindowProc(QEvent* event) override;

private:
    static unsigned percent(unsigned long long position, unsigned range);

    unsigned m_range = kInitialRange;
    unsigned m_position = 0;
    bool m_changed = true;
    CSkinImage* m_background = nullptr;
    CSkinImage* m_highlight = nullptr;
    CSkinImage* m_highlightStart = nullptr;
    CSkinImage* m_pageBackground = nullptr;
};
