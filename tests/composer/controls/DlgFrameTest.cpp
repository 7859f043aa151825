// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/DlgFrame.h"

#include "platform/resources/ResourceChain.h"
#include "tests/composer/controls/SkinFixture.h"

#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Feeds CDlgFrame a skin made in memory and checks how it loads, mirrors, blends, draws and
// measures its pieces. pieceImage() paints each piece with an opaque first column and a
// half-transparent body, frameModule() packs them into a resource module, and LoadSkin() reads
// them through the fixture's chain. A frame has to be loaded before its pieces are read. Drawing
// tests paint on a canvas filled with a sentinel colour, so untouched pixels can be told from
// drawn ones.
constexpr QRgb kEdge = 0xFF000000; // opaque black first column: shows mirroring
constexpr QRgb kSentinel = 0xFF123456;

struct PieceImage {
    std::uint32_t id;
    int width, height;
};
// Distinct sizes so each piece can be told by its size; 280 is the right-to-left bottom piece.
constexpr PieceImage kImages[] = {{208, 6, 5}, {211, 4, 3}, {212, 7, 5}, {210, 2, 4},
                                  {209, 3, 2}, {213, 5, 6}, {280, 5, 9}};

QImage pieceImage(const PieceImage& piece)
{
    QImage image(piece.width, piece.height, QImage::Format_ARGB32);
    // Alpha 128 makes the body depend on the background colour it is blended with, while the
    // opaque column written afterwards does not.
    image.fill(qRgba(200, 100, 50, 128));
    for (int y = 0; y < piece.height; ++y)
        image.setPixel(0, y, kEdge);
    return image;
}

ResourceModule frameModule()
{
    // Writes the pieces as PNG resources under their ids, then parses the serialised bytes back
    // into a module.
    ResourceModuleWriter writer;
    for (const PieceImage& piece : kImages)
        writer.add(restype::kPng, piece.id, skin::png(pieceImage(piece)));
    return *ResourceModule::fromData(writer.serialize());
}

class DlgFrameTest : public ::testing::Test {
protected:
    void SetUp() override { m_chain.append(&m_module); }

    std::unique_ptr<CDlgFrame> loaded(bool rightToLeft)
    {
        auto frame = std::make_unique<CDlgFrame>(rightToLeft, 0);
        frame->LoadSkin(m_chain);
        return frame;
    }

    // The chain is given this module's address, so the module is declared first and outlives it.
    ResourceModule m_module = frameModule();
    ResourceChain m_chain;
};

// Reads the loaded picture, not the blended one. Mirroring moves the opaque column to the far side
// and leaves a half-transparent pixel at (0, 0). The piece must have been loaded, since the bitmap
// pointer is used unchecked.
bool edgeOnLeft(const CDlgFrame& frame, CDlgFrame::Piece piece)
{
    return frame.piece(piece).GetBitmapHandle(BitmapType::Loaded)->pixel(0, 0) == kEdge;
}

} // namespace

TEST_F(DlgFrameTest, RightToLeftTakesPng280AndMirrorsAllButTheTopAndBottom)
{
    struct Case {
        bool rightToLeft;
        // Tells which resource became the bottom piece: 213 is 6 high and 280 is 9.
        int bottomHeight;
        std::map<CDlgFrame::Piece, bool> mirrored;
    };
    const Case cases[] = {
        {false, 6, {{CDlgFrame::TopLeft, false}, {CDlgFrame::Top, false},
                    {CDlgFrame::TopRight, false}, {CDlgFrame::LeftUpper, false},
                    {CDlgFrame::Left, false}, {CDlgFrame::Bottom, false}}},
        {true, 9, {{CDlgFrame::TopLeft, true}, {CDlgFrame::Top, false},
                   {CDlgFrame::TopRight, true}, {CDlgFrame::LeftUpper, true},
                   {CDlgFrame::Left, true}, {CDlgFrame::Bottom, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rightToLeft);
        CDlgFrame frame(c.rightToLeft, 0);
        frame.LoadSkin(m_chain);
        EXPECT_EQ(frame.piece(CDlgFrame::Bottom).GetBitmapHeight(), c.bottomHeight);
        for (const auto& [piece, mirrored] : c.mirrored) {
            EXPECT_EQ(edgeOnLeft(frame, piece), !mirrored) << piece;
            // The blend follows the mirrored picture.
            if (piece != CDlgFrame::TopLeft) {
                const QImage* blended = frame.piece(piece).GetBitmapHandle(BitmapType::Blended);
                // Stops the test here, because the next line dereferences the pointer.
                ASSERT_NE(blended, nullptr) << piece;
                EXPECT_EQ(blended->pixel(0, 0) == kEdge, !mirrored) << piece;
            }
        }
        // The left band is as wide as piece 209 and the top band as high as piece 211, in both
        // directions.
        EXPECT_EQ(frame.leftThickness(), 3);
        EXPECT_EQ(frame.topThickness(), 3);
    }
}

TEST_F(DlgFrameTest, BackgroundColourReblendsEveryPieceButTheTopLeftCorner)
{
    const auto owner = loaded(false);
    CDlgFrame& frame = *owner;
    EXPECT_EQ(frame.piece(CDlgFrame::TopLeft).GetBitmapHandle(BitmapType::Blended), nullptr);
    std::map<int, QRgb> before;
    // Starting at Top leaves out the corner that has no blended picture. Pixel (1, 1) lies in the
    // half-transparent body of every piece, as none is narrower or lower than 2.
    for (int p = CDlgFrame::Top; p < CDlgFrame::PieceCount; ++p)
        before[p] = frame.piece(CDlgFrame::Piece(p)).GetBitmapHandle(BitmapType::Blended)->pixel(1, 1);

    frame.SetBackgroundColor(0x00FF00); // green
    EXPECT_EQ(frame.backgroundColor(), 0x00FF00u);
    EXPECT_EQ(frame.piece(CDlgFrame::TopLeft).GetBitmapHandle(BitmapType::Blended), nullptr);
    for (int p = CDlgFrame::Top; p < CDlgFrame::PieceCount; ++p) {
        const QImage* blended = frame.piece(CDlgFrame::Piece(p)).GetBitmapHandle(BitmapType::Blended);
        EXPECT_NE(blended->pixel(1, 1), before[p]) << p;
        EXPECT_GT(qGreen(blended->pixel(1, 1)), qGreen(before[p])) << p;
        EXPECT_EQ(blended->pixel(0, 0), kEdge) << p; // opaque pixels ignore the background
    }
}

TEST_F(DlgFrameTest, MissingPiecesStayEmptyAndMeasureNothing)
{
    // With no module in the chain no piece gets a picture, so both measuring and drawing have to
    // cope with empty pieces.
    ResourceChain empty;
    CDlgFrame frame(true, 0);
    frame.LoadSkin(empty);
    EXPECT_EQ(frame.leftThickness(), 0);
    EXPECT_EQ(frame.topThickness(), 0);
    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(kSentinel);
    QPainter painter(&canvas);
    frame.DrawFrame(painter, canvas.rect());
    // Painting must be finished before the canvas is read.
    painter.end();
    EXPECT_EQ(canvas.pixel(0, 0), kSentinel);
}

TEST_F(DlgFrameTest, DrawFramePlacesEachPieceAlongTheEdges)
{
    const auto owner = loaded(false);
    const CDlgFrame& frame = *owner;
    // Expected colours come from the frame's own blended pictures, so the checks below are about
    // position and not about the blending.
    auto blended = [&frame](CDlgFrame::Piece p, int x, int y) {
        return frame.piece(p).GetBitmapHandle(BitmapType::Blended)->pixel(x, y);
    };
    // On 40 x 30 the top edge fills x 6 to 32 and the left piece y 9 to 23. Stretching 4 columns
    // over 27 puts x 20 in source column 14 * 4 / 27 = 2, and stretching 2 rows over 15 puts y 23
    // in row 14 * 2 / 15 = 1.
    QImage canvas(40, 30, QImage::Format_RGB32);
    canvas.fill(kSentinel);
    QPainter painter(&canvas);
    frame.DrawFrame(painter, canvas.rect());
    painter.end();

    EXPECT_EQ(canvas.pixel(0, 0), kEdge);                           // top-left corner
    EXPECT_EQ(canvas.pixel(6, 1), kEdge);                           // top edge starts after w1
    EXPECT_EQ(canvas.pixel(20, 2), blended(CDlgFrame::Top, 2, 2));  // stretched to x 33
    EXPECT_EQ(canvas.pixel(20, 3), kSentinel);                      // its own height
    EXPECT_EQ(canvas.pixel(33, 0), kEdge);                          // top-right at right - w3
    EXPECT_EQ(canvas.pixel(39, 4), blended(CDlgFrame::TopRight, 6, 4));
    EXPECT_EQ(canvas.pixel(1, 5), blended(CDlgFrame::LeftUpper, 1, 0)); // below the corner
    EXPECT_EQ(canvas.pixel(2, 9), blended(CDlgFrame::Left, 2, 0));      // below h1 + h4
    EXPECT_EQ(canvas.pixel(2, 23), blended(CDlgFrame::Left, 2, 1));     // stretched to bottom - h6
    EXPECT_EQ(canvas.pixel(3, 9), kSentinel);                           // its own width
    EXPECT_EQ(canvas.pixel(4, 24), blended(CDlgFrame::Bottom, 4, 0));   // at bottom - h6
    EXPECT_EQ(canvas.pixel(20, 20), kSentinel);                         // the client stays
}

TEST_F(DlgFrameTest, NarrowDialogLeavesOnlyTheTopEdgeOut)
{
    const auto owner = loaded(false);
    const CDlgFrame& frame = *owner;
    QImage canvas(10, 30, QImage::Format_RGB32); // narrower than w1 + w3 = 13
    canvas.fill(kSentinel);
    QPainter painter(&canvas);
    frame.DrawFrame(painter, canvas.rect());
    painter.end();
    // The corners overlap in x 3 to 5. Column 3 of the top-left piece is body colour, so the edge
    // colour at x 3 shows that the top-right piece was drawn later.
    EXPECT_EQ(canvas.pixel(0, 0), kEdge);
    EXPECT_EQ(canvas.pixel(3, 0), kEdge); // top-right corner at 10 - 7, over the top-left one
    EXPECT_EQ(canvas.pixel(2, 29), frame.piece(CDlgFrame::Bottom).GetBitmapHandle(BitmapType::Blended)->pixel(2, 5));
}

TEST_F(DlgFrameTest, GeometryMovesByTheBandThickness)
{
    const auto owner = loaded(false);
    const CDlgFrame& frame = *owner;
    QRect client(0, 0, 50, 40);
    frame.AdjustClientRect(&client);
    // Left and top move in by 3 while right and bottom stay, so width and height shrink by 3.
    EXPECT_EQ(client, QRect(3, 3, 47, 37));
    frame.AdjustClientRect(nullptr);

    QWidget dialog;
    dialog.resize(100, 80);
    frame.GrowWindow(&dialog);
    EXPECT_EQ(dialog.size(), QSize(103, 83));
    frame.GrowWindow(nullptr);

    struct Case {
        int xFlag, yFlag;
        QPoint expected;
    };
    // Only a flag of exactly 1 moves the control along its axis; 2 and -1 leave it where it is.
    const Case cases[] = {{1, 0, {13, 20}}, {0, 1, {10, 23}}, {1, 1, {13, 23}}, {2, -1, {10, 20}}};
    for (const Case& c : cases) {
        // Lives for one round, so the next lookup of id 7 finds just the new control.
        QPushButton control(&dialog);
        control.setProperty("controlId", 7);
        control.move(10, 20);
        frame.MoveDlgItem(&dialog, 7, c.xFlag, c.yFlag);
        EXPECT_EQ(control.pos(), c.expected) << c.xFlag << "," << c.yFlag;
    }
    // An unknown id, a null dialog and a null control must all be ignored; getting through these
    // calls is the check.
    frame.MoveDlgItem(&dialog, 99, 1, 1);
    frame.MoveDlgItem(nullptr, 7, 1, 1);
    frame.MoveControl(&dialog, nullptr, 1, 1);
}

TEST_F(DlgFrameTest, RightToLeftDrawsTheMirrorImageWithTheBandOnTheRight)
{
    const auto render = [this](bool rightToLeft) {
        const auto frame = loaded(rightToLeft);
        QImage canvas(40, 30, QImage::Format_RGB32);
        canvas.fill(kSentinel);
        QPainter painter(&canvas);
        frame->DrawFrame(painter, canvas.rect());
        return canvas;
    };
    const QImage ltr = render(false);
    // The two pictures are reflections only in rows 3 to 20. Above that lies the top edge, which
    // is 3 high and not mirrored, and piece 280 starts at 30 - 9 = 21, where the left-to-right
    // bottom piece starts at 24.
    const QImage rtl = render(true);
    EXPECT_EQ(rtl.pixel(39, 0), kEdge) << "top-left corner, mirrored, at the right";
    EXPECT_EQ(rtl.pixel(0, 15), kSentinel) << "no band on the left";
    EXPECT_NE(rtl.pixel(39, 15), kSentinel) << "the band on the right";
    EXPECT_EQ(rtl.pixel(7, 1), kEdge) << "the top edge is not mirrored, it starts after w3";
    // Below the top edge and above the bottom pieces, the drawing is the left-to-right one reflected.
    for (int y = 3; y < 21; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(rtl.pixel(x, y), ltr.pixel(39 - x, y)) << x << "," << y;
    const auto rightToLeft = loaded(true);
    // The piece covers x 35 to 39 and y 21 to 29, so (36, 29) is its pixel (1, 8).
    EXPECT_EQ(rtl.pixel(36, 29), rightToLeft->piece(CDlgFrame::Bottom).GetBitmapHandle(BitmapType::Blended)->pixel(1, 8))
        << "the bottom piece 280 at the right, as it is";
}

TEST_F(DlgFrameTest, RightToLeftGeometryKeepsControlsOffTheRightBand)
{
    const auto owner = loaded(true);
    const CDlgFrame& frame = *owner;
    QRect client(0, 0, 50, 40);
    frame.AdjustClientRect(&client);
    // The band is on the right here, so the left side stays at 0 and only the width gives way.
    EXPECT_EQ(client, QRect(0, 3, 47, 37));

    QWidget dialog;
    dialog.resize(100, 80);
    QPushButton moved(&dialog);
    moved.setProperty("controlId", 7);
    moved.setGeometry(60, 20, 30, 10); // 10 px from the right edge
    QPushButton stays(&dialog);
    stays.setGeometry(0, 50, 20, 10);
    // Has to come before MoveDlgItem(): growing shifts controls right by 3 to hold their distance
    // from the right edge, and the move then takes the chosen one back left, 60 + 3 - 3 = 60.
    // Downwards it simply adds 3.
    frame.GrowWindow(&dialog);
    EXPECT_EQ(dialog.size(), QSize(103, 83));
    EXPECT_EQ(stays.pos(), QPoint(3, 50)) << "keeps its distance from the right edge";
    frame.MoveDlgItem(&dialog, 7, 1, 1);
    EXPECT_EQ(moved.pos(), QPoint(60, 23)) << "13 px from the right edge: 10 and the band";
}
