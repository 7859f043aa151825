// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/views/BarGeometry.h"
#include "platform/suite/BitmapUtil.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class CBmpButton;
class ResourceModule;

// A skinned control bar: a face painted from four skin bitmaps (head, background, tail, end)
// carrying a row or column of bitmap buttons and separators with tooltips. Filled before
// Create(), which makes the buttons; a click emits `command` with the button's command id.
// UI thread only.
class CBitmapBar : public QWidget {
    Q_OBJECT
public:
    using Orientation = bargeometry::Orientation;

    explicit CBitmapBar(Orientation orientation);
    ~CBitmapBar() override;

    // PNGs of `module`: the tail and head only when given, the end only with a tail, the
    // background always. False when the background did not load.
    bool LoadBitmaps(const ResourceModule* module, std::uint32_t background, std::uint32_t head,
                     std::uint32_t tail, std::uint32_t end);
    // The fixed height of a horizontal bar or width of a vertical one; -1: the minimum size.
    void SetThickness(int thickness);
    // A button over the background bitmap at (x, y); false when the button was not made.
    bool AddButton(unsigned commandId, const ResourceModule* module, std::uint32_t normal,
                   std::uint32_t normalMask, std::uint32_t pressed, std::uint32_t pressedMask,
                   const QString& tooltip, std::uint32_t hover, std::uint32_t disabled, int x, int y);
    // Nothing for a width of 0 or less.
    void AddSeparator(int width);
    // The first button with that command; nothing when there is none.
    void SetButtonState(unsigned commandId, bool enable);

    // Creation as a child of `parent`; right to left, the head, background and end are mirrored.
    // False without a background, or when there are records but no button among them.
    bool Create(QWidget* parent, bool rightToLeft);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // The button of `commandId`, or null.
    CBmpButton* button(unsigned commandId) const;

signals:
    void command(unsigned commandId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Record {
        CBmpButton* button = nullptr; // owned by the bar as its child once created
        unsigned commandId = 0;
        int separatorWidth = 0;
        QPoint offset;
    };
    std::vector<QRect> buttonRects() const;
    bool CreateButtons();
    void LayoutButtons();
    int thicknessOrMinimum() const;
    const QImage* piece(bargeometry::Piece piece) const;
    QSize pieceSize(bargeometry::Piece piece) const;
    // The piece's length along the bar; 0 when missing.
    int extentOf(bargeometry::Piece piece) const;
    int extentAlong() const;

    Orientation m_orientation;
    CKBitmapUtil m_end;
    CKBitmapUtil m_tail;
    CKBitmapUtil m_head;
    CKBitmapUtil m_background;
    std::uint32_t m_backgroundId = 0;
    int m_thickness = -1;
    QSize m_minimum;
    bool m_rightToLeft = false;
    std::vector<Record> m_records;
};
