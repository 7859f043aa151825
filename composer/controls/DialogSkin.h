// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/controls/DlgFrame.h"

#include <QRect>

class QPainter;
class QWidget;
class ResourceChain;

// The dialog skin as one dialog wears it: the band grown onto the window and painted, the rest
// filled with the background colour `background` (0x00BBGGRR), and controls moved out of the band;
// right to left, the band runs down the right edge. UI thread only.
class DialogSkin {
public:
    DialogSkin(bool rightToLeft, const ResourceChain& resources, std::uint32_t background);

    // Grows `dialog` by the band.
    void attach(QWidget* dialog) const;
    // Moves the dialog's control out of the band; nothing for a missing control.
    void moveOutOfBand(QWidget* dialog, QWidget* control) const;
    void moveOutOfBand(QWidget* dialog, int id) const;
    // The band over `rect` and the rest of it in the background colour.
    void paint(QPainter& painter, const QRect& rect) const;

    std::uint32_t backgroundColor() const { return m_frame.backgroundColor(); }
    CDlgFrame& frame() { return m_frame; }

private:
    CDlgFrame m_frame;
};
