// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/suite/BitmapUtil.h"

#include <QRect>

#include <array>
#include <cstdint>

class QPainter;
class QWidget;
class ResourceChain;
class ResourceModule;

// The skin band along a dialog's top and leading edges (left, or right in a right-to-left
// dialog), drawn from six PNG pieces blended over the dialog's background colour. UI thread only.
class CDlgFrame {
public:
    enum Piece { TopLeft = 0, Top, TopRight, LeftUpper, Left, Bottom, PieceCount };

    // `background` is the dialog's colour (COLORREF; the application's colour 3).
    CDlgFrame(bool rightToLeft, std::uint32_t background);
    CDlgFrame(const CDlgFrame&) = delete;
    CDlgFrame& operator=(const CDlgFrame&) = delete;

    // The pieces from the first module of `resources` that holds PNG 208; right to left, the
    // bottom piece is PNG 280 and every piece but the top and bottom ones is mirrored.
    void LoadSkin(const ResourceChain& resources);
    // PNG idN into piece N; missing PNGs leave their piece empty.
    void LoadPieces(const ResourceModule* module, const std::array<std::uint32_t, PieceCount>& ids);
    // Every piece but the top-left corner over the background colour.
    void BlendPieces();
    void MirrorBitmap(Piece piece);
    void SetBackgroundColor(std::uint32_t colour);
    std::uint32_t backgroundColor() const { return m_background; }

    // Right to left, every piece's place is reflected across `rect`.
    void DrawFrame(QPainter& painter, const QRect& rect) const;
    // Shrinks `rect` by the band: nothing for null.
    void AdjustClientRect(QRect* rect) const;
    // Grows the dialog by the band so its controls keep their room; right to left, the controls
    // keep their distance from the right edge.
    void GrowWindow(QWidget* dialog) const;
    // Shifts `control` out of the band: away from the leading edge when xFlag is 1 (left in a
    // right-to-left dialog), down when yFlag is 1.
    void MoveControl(QWidget* dialog, QWidget* control, int xFlag, int yFlag) const;
    // MoveControl for the dialog's control with `id` ("controlId" property).
    void MoveDlgItem(QWidget* dialog, int id, int xFlag, int yFlag) const;

    int leftThickness() const;
    int topThickness() const;
    const CKBitmapUtil& piece(Piece piece) const { return m_pieces[piece]; }

private:
    std::array<CKBitmapUtil, PieceCount> m_pieces;
    std::uint32_t m_background;
    bool m_rightToLeft;
};
