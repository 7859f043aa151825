// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/Window.h"

class CResourceManager;
class CSkinImage;
class QPainter;

// The step indicator in the page header: "Step n/m" over a bar of m segments, filled up to the
// current step. It has no window; a page paints it. UI thread only.
class CStepBar : public CWindow {
public:
    // `resources` may be null (then only "n/m" is drawn); it must outlive the bar.
    explicit CStepBar(CResourceManager* resources);

    bool WindowProc(QEvent*) override { return false; }

    // Width of the bar background; 0 without it.
    int GetWidth() const;
    // Draws the text and the bar with the text's top-left row at y, centred over [x, x + width).
    void Paint(QPainter& painter, int x, int y);

    void StepForward() { ++m_current; }
    void StepBack() { --m_current; }
    void Reset() { m_current = 0; }
    void SetStepCount(int count) { m_count = count; }
    int GetCurrentStep() const { return m_current; }
    int GetStepCount() const { return m_count; }

    // Right end of the filling for the current step, relative to the bar's left edge (see
    // Paint); exposed for the page tests.
    int FillingEnd() const;

private:
    QString stepText() const;

    CResourceManager* m_resources;
    int m_current = 0;
    int m_count = 0;
    CSkinImage* m_pageBackground = nullptr;
    CSkinImage* m_barBackground = nullptr;
    CSkinImage* m_leftEnd = nullptr;
    CSkinImage* m_rightEnd = nullptr;
    CSkinImage* m_filling = nullptr;
    CSkinImage* m_separator = nullptr;
};
