// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/CustomButton.h"

#include "message/smil/FitSize.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Checks a CCustomButton built on a plain parent widget: the size of the image it holds ready, the
// layout of its text, its colours and the pixels it paints. The fixture owns the parent and one
// button, and a test calls make() once before it touches the button. Size tests read shownImage(),
// while pixel tests grab the widget and compare against a two-colour image whose red part sits in
// one corner.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;

// Red top-left quarter, blue elsewhere: shows which part is on screen.
QImage quartered(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kBlue);
    // Integer halves: a 10 x 10 image is red in columns and rows 0 to 4, a 60 x 60 one in 0 to 29.
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixel(x, y, kRed);
    return image;
}

class CustomButtonTest : public ::testing::Test {
protected:
    void SetUp() override { m_parent.resize(200, 100); }

    CCustomButton& make(std::uint32_t style, const QString& text, QSize size)
    {
        m_button.Create(text, style, QRect(QPoint(10, 10), size), &m_parent, 5);
        return m_button;
    }

    QWidget m_parent;
    // Declared after m_parent so that it is destroyed first and leaves its parent. The other way
    // round, the parent would delete a child that is not on the heap.
    CCustomButton m_button;
};

} // namespace

TEST_F(CustomButtonTest, FitModeScalesTheImageToTheInnerRectangle)
{
    struct Case {
        FitMode mode;
        QSize image;
        QSize shown; // empty: the source at its own size
    };
    const QSize inner(58, 18); // a 60 x 20 button less its border
    const Case cases[] = {
        {FitMode::Fill, {30, 30}, inner},
        {FitMode::Meet, {30, 30}, FitSizeMeet(58, 18, 30, 30)},
        {FitMode::Slice, {30, 30}, FitSizeSlice(58, 18, 30, 30)},
        {FitMode::Meet, inner, {}},
        {FitMode::Slice, inner, {}},
        {FitMode::Scroll, {30, 30}, {}},
        {FitMode::Hidden, {30, 30}, {}},
    };
    CCustomButton& button = make(CCustomButton::kBitmapStyle, QString(), {60, 20});
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        button.SetFitMode(FitMode::Fill); // leaves a scaled copy to drop
        button.SetBitmap(quartered(c.image.width(), c.image.height()));
        EXPECT_EQ(button.shownImage()->size(), c.image); // no scaling before a fit mode
        button.SetFitMode(c.mode);
        // A case's {} is an invalid QSize, which counts as empty, so the source size is expected.
        EXPECT_EQ(button.shownImage()->size(), c.shown.isEmpty() ? c.image : c.shown);
    }
    // The table takes its expected sizes from the fit functions themselves, so this pins one to
    // numbers: the scale is the smaller of 58/30 and 18/30, and 30 x 0.6 = 18.
    EXPECT_EQ(FitSizeMeet(58, 18, 30, 30), QSize(18, 18));
}

TEST_F(CustomButtonTest, ResizeRescalesAndNullBitmapClears)
{
    CCustomButton& button = make(CCustomButton::kBitmapStyle, QString(), {60, 20});
    button.SetBitmap(quartered(10, 10));
    button.SetFitMode(FitMode::Fill);
    m_parent.show(); // hidden widgets hear of a resize only when shown
    button.resize(40, 30);
    EXPECT_EQ(button.shownImage()->size(), QSize(38, 28));
    button.SetBitmap(QImage());
    EXPECT_EQ(button.shownImage(), nullptr);
    button.SetFitMode(FitMode::Fill);
    EXPECT_EQ(button.shownImage(), nullptr);
}

TEST_F(CustomButtonTest, ImageIsCentredAndALargeOneShowsItsTopLeft)
{
    CCustomButton& button = make(CCustomButton::kBitmapStyle, QString(), {22, 22});
    button.SetBkColor(0x00FF00); // green
    button.SetBitmap(quartered(10, 10));
    QImage shot = button.grab().toImage();
    // The image covers 6 to 15 in both directions, so 5 and 16 are the nearest background pixels
    // on either side.
    EXPECT_EQ(shot.pixel(5, 5), 0xFF00FF00u); // background around the image
    EXPECT_EQ(shot.pixel(16, 16), 0xFF00FF00u);
    EXPECT_EQ(shot.pixel(6, 6), kRed);        // image at 1 + (20 - 10) / 2 = 6
    EXPECT_EQ(shot.pixel(10, 10), kRed);
    EXPECT_EQ(shot.pixel(15, 15), kBlue);

    button.SetBitmap(quartered(60, 60));
    shot = button.grab().toImage();
    EXPECT_EQ(shot.pixel(1, 1), kRed);   // the top-left part, no shift
    // Centring would start at (20 - 60) / 2 = -20 and show source pixel 39 here, which is blue.
    // Without a shift it is source pixel 19.
    EXPECT_EQ(shot.pixel(20, 20), kRed); // the red quarter is 30 wide
}

TEST_F(CustomButtonTest, TextStaysOnOneLineOrWrapsCentredVertically)
{
    CCustomButton& narrow = make(0, QStringLiteral("OK"), {80, 60});
    EXPECT_EQ(narrow.textLayout().flags, int(Qt::AlignCenter | Qt::TextSingleLine));
    EXPECT_EQ(narrow.textLayout().rect, QRect(1, 1, 78, 58));

    narrow.setText(QStringLiteral("a rather long caption for a small button"));
    const CCustomButton::TextLayout wrapped = narrow.textLayout();
    EXPECT_TRUE(wrapped.flags & Qt::TextWordWrap);
    // Wrapped text keeps 3 pixels free on each side: columns 3 to 76 of 0 to 79.
    EXPECT_EQ(wrapped.rect.left(), 3);
    EXPECT_EQ(wrapped.rect.right(), 76);
    EXPECT_GT(wrapped.rect.height(), narrow.fontMetrics().height()); // more than one line
    // Counts the free rows between the text and the border rows 0 and 59. An odd number of free
    // rows cannot be halved, hence the tolerance of 1.
    const int above = wrapped.rect.top() - 1;
    const int below = 59 - wrapped.rect.bottom() - 1;
    EXPECT_LE(std::abs(above - below), 1);
}

TEST_F(CustomButtonTest, ColoursAndCreate)
{
    CCustomButton& button = make(0, QStringLiteral("Go"), {50, 20});
    const std::uint32_t first = button.GetBkColor();
    EXPECT_EQ(button.SetBkColor(0x123456), first);
    EXPECT_EQ(button.GetBkColor(), 0x123456u);
    EXPECT_EQ(button.parentWidget(), &m_parent);
    EXPECT_EQ(button.geometry(), QRect(10, 10, 50, 20));
    EXPECT_EQ(button.property("controlId").toUInt(), 5u);
}
