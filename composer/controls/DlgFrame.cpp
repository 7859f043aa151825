// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/DlgFrame.h"

#include "platform/resources/ResourceChain.h"
#include "platform/suite/DialogBuilder.h"

#include <QPainter>
#include <QWidget>

namespace {

// Draws a band along the top and one side of a dialog from six bitmap pieces, and makes room for
// it. LoadSkin loads the pieces, mirrors some of them for right to left, and blends them over the
// background colour; DrawFrame then places the results. The width of Left and the height of Top
// serve as the band's thickness wherever windows, controls or client rectangles are adjusted, so
// LoadSkin has to run first. Each table is indexed by Piece.
constexpr std::array<std::uint32_t, CDlgFrame::PieceCount> kPieces{208, 211, 212, 210, 209, 213};
constexpr std::array<std::uint32_t, CDlgFrame::PieceCount> kRtlPieces{208, 211, 212, 210, 209, 280};

} // namespace

CDlgFrame::CDlgFrame(bool rightToLeft, std::uint32_t background)
    : m_background(background), m_rightToLeft(rightToLeft)
{
}

void CDlgFrame::LoadSkin(const ResourceChain& resources)
{
    // One module serves all the pieces, found by the top-left id alone, which is the same in both
    // tables.
    const ResourceModule* module = resources.moduleWith(restype::kPng, kPieces[TopLeft]);
    if (!m_rightToLeft) {
        LoadPieces(module, kPieces);
        return;
    }
    LoadPieces(module, kRtlPieces);
    for (Piece piece : {TopLeft, TopRight, LeftUpper, Left})
        MirrorBitmap(piece);
    // LoadPieces has already blended the unmirrored images, so the blend is repeated from the
    // mirrored ones.
    BlendPieces();
}

void CDlgFrame::LoadPieces(const ResourceModule* module,
                           const std::array<std::uint32_t, PieceCount>& ids)
{
    if (module)
        for (std::size_t i = 0; i < m_pieces.size(); ++i)
            m_pieces[i].KLoadBitmap(module, ids[i], BitmapType::Loaded, 0);
    BlendPieces();
}

void CDlgFrame::BlendPieces()
{
    // The top-left corner is drawn as loaded.
    for (int i = Top; i < PieceCount; ++i) {
        CKBitmapUtil& piece = m_pieces[std::size_t(i)];
        if (!piece.GetBitmapHandle(BitmapType::Loaded) || !piece.GetBitmapHandle(BitmapType::Mask))
            continue;
        // The plain background has to exist before the blend that uses it. Loaded and Mask serve
        // as the sources, so the blend can be repeated for another colour.
        piece.CreateColorBackground(m_background, BitmapType::Loaded, 0);
        piece.AlphaBlendBitmaps(BitmapType::Background, 0, 0, 0);
    }
}

void CDlgFrame::MirrorBitmap(Piece piece)
{
    CKBitmapUtil& bitmaps = m_pieces[piece];
    const int width = bitmaps.GetBitmapWidth(BitmapType::Loaded);
    const int height = bitmaps.GetBitmapHeight(BitmapType::Loaded);
    // Image and mask are flipped together, or the transparency would fall on the wrong pixels.
    for (BitmapType kind : {BitmapType::Loaded, BitmapType::Mask})
        bitmaps.MirrorSection(kind, 0, 0, 0, width, height, true, false);
}

void CDlgFrame::SetBackgroundColor(std::uint32_t colour)
{
    m_background = colour;
    // Only the pieces are renewed; repainting the dialog is left to the caller.
    BlendPieces();
}

void CDlgFrame::DrawFrame(QPainter& painter, const QRect& rect) const
{
    auto width = [this](Piece p) { return m_pieces[p].GetBitmapWidth(BitmapType::Loaded); };
    auto height = [this](Piece p) { return m_pieces[p].GetBitmapHeight(BitmapType::Loaded); };
    auto image = [this](Piece p) {
        const QImage* bitmap = m_pieces[p].GetBitmapHandle(p == TopLeft ? BitmapType::Loaded
                                                                        : BitmapType::Blended);
        return bitmap ? *bitmap : QImage();
    };
    const int left = rect.left();
    const int top = rect.top();
    // One past the last column, unlike QRect::right(), so widths come out by plain subtraction.
    const int right = rect.left() + rect.width();
    // Right to left the band runs along the right edge: each piece's place is reflected across
    // the rectangle (the pieces themselves were mirrored when they were loaded).
    const auto placed = [this, left, right](const QRect& target) {
        // In a rectangle from 0 to 300, a piece 40 wide at x 0 lands at 0 + 300 - 0 - 40 = 260.
        return m_rightToLeft ? QRect(left + right - target.x() - target.width(), target.y(),
                                     target.width(), target.height())
                             : target;
    };
    auto draw = [&painter, &image, &placed](Piece p, const QRect& target) {
        const QImage bitmap = image(p);
        // A band too short for its corners leaves the edge undrawn rather than mirrored.
        if (!bitmap.isNull() && target.width() > 0 && target.height() > 0)
            painter.drawImage(placed(target), bitmap);
    };
    const int bottom = rect.top() + rect.height();
    const QPainter::CompositionMode mode = painter.compositionMode();
    // Source mode replaces the pixels underneath instead of blending with them; the painter's own
    // mode is restored at the end.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    draw(TopLeft, {left, top, width(TopLeft), height(TopLeft)});
    draw(Top, {left + width(TopLeft), top, right - left - width(TopLeft) - width(TopRight),
               height(Top)});
    draw(TopRight, {right - width(TopRight), top, width(TopRight), height(TopRight)});
    draw(LeftUpper, {left, top + height(TopLeft), width(LeftUpper), height(LeftUpper)});
    // Left is stretched over what the other pieces leave: with a height of 200 and pieces of 30,
    // 20 and 10, it starts at 50, is 140 high and meets Bottom at 190.
    draw(Left, {left, top + height(TopLeft) + height(LeftUpper), width(Left),
                bottom - top - height(TopLeft) - height(LeftUpper) - height(Bottom)});
    draw(Bottom, {left, bottom - height(Bottom), width(Bottom), height(Bottom)});
    painter.setCompositionMode(mode);
}

int CDlgFrame::leftThickness() const
{
    return m_pieces[Left].GetBitmapWidth(BitmapType::Loaded);
}

int CDlgFrame::topThickness() const
{
    return m_pieces[Top].GetBitmapHeight(BitmapType::Loaded);
}

void CDlgFrame::AdjustClientRect(QRect* rect) const
{
    if (!rect)
        return;
    // Moving a single edge keeps the opposite one in place, so the rectangle shrinks by the band.
    if (m_rightToLeft)
        rect->setRight(rect->right() - leftThickness());
    else
        rect->setLeft(rect->left() + leftThickness());
    rect->setTop(rect->top() + topThickness());
}

void CDlgFrame::GrowWindow(QWidget* dialog) const
{
    if (!dialog)
        return;
    // Each call adds the thickness again, so a dialog is grown once.
    dialog->resize(dialog->width() + leftThickness(), dialog->height() + topThickness());
    // A right-to-left dialog grows at its leading (left) side as seen by its controls: they keep
    // their distance from the right edge, where the band goes.
    if (m_rightToLeft)
        for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->move(child->x() + leftThickness(), child->y());
    dialog->update();
}

void CDlgFrame::MoveControl(QWidget* dialog, QWidget* control, int xFlag, int yFlag) const
{
    if (!dialog || !control)
        return;
    // Away from the band: leftwards in a right-to-left dialog.
    const int awayFromBand = m_rightToLeft ? -leftThickness() : leftThickness();
    const QPoint shift(xFlag == 1 ? awayFromBand : 0, yFlag == 1 ? topThickness() : 0);
    control->move(control->pos() + shift);
    control->update();
}

void CDlgFrame::MoveDlgItem(QWidget* dialog, int id, int xFlag, int yFlag) const
{
    if (!dialog)
        return;
    // An id without a control needs no check here, as MoveControl ignores a null one.
    MoveControl(dialog, DialogBuilder::control(*dialog, id), xFlag, yFlag);
}
