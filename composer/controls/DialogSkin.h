// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/controls/DlgFrame.h"

#include <QRect>

class QPainter;
class QWidget;
class ResourceChain;

// The dialog skin as one dialog wears it: the band grown onto the window and painted, the rest
// filled with the background colour, and controls moved out of the band. Right to left, the band
// runs down the right edge, where the grown room is, so controls move only down. UI thread only.
class DialogSkin {
public:
    DialogSkin(bool rightToLeft, const ResourceChain& resources);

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
    bool m_rightToLeft;
};
