// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/SkinImage.h"
#include "installer/pages/StepBar.h"
#include "tests/installer/windows/ShippedSkin.h"
#include "tests/support/TestPaths.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class StepBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_skin.isReady());
        ASSERT_TRUE(m_skin.resources().LoadLanguage(QStringLiteral("Installer_eng-us.txt")) == ResourceResult::Ok);
    }
    void TearDown() override { g_bLayoutRTL = false; }

    QRgb fillingColour()
    {
        CSkinImage* filling = nullptr;
        m_skin.resources().GetImage(744, filling);
        return filling ? filling->GetBitmap(CSkinImage::Picture, 0).pixel(0, filling->GetHeight(CSkinImage::Picture) / 2)
                       : QRgb(0);
    }

    windowstest::ShippedSkin m_skin;
};

// A bar of 114 pixels with 5-pixel ends in the shipped skin.
TEST_F(StepBars, FillingGrowsBySegmentsAndEndsAtTheRightEnd)
{
    CStepBar bar(&m_skin.resources());
    ASSERT_EQ(bar.GetWidth(), 114);
    CSkinImage* left = nullptr;
    CSkinImage* right = nullptr;
    m_skin.resources().GetImage(794, left);
    m_skin.resources().GetImage(795, right);
    ASSERT_TRUE(left && right);
    const int leftWidth = left->GetWidth(CSkinImage::Picture);
    const int rightWidth = right->GetWidth(CSkinImage::Picture);
    bar.SetStepCount(5);
    struct Case {
        int step;
        int end;
    };
    const int segment = 114 / 5;
    const Case cases[] = {
        {0, leftWidth},
        {-1, leftWidth},
        {1, segment},
        {4, 4 * segment},
        {5, 5 * segment - rightWidth},
        {7, 5 * segment - rightWidth},
    };
    for (const Case& c : cases) {
        bar.Reset();
        for (int i = 0; i < c.step; ++i)
            bar.StepForward();
        for (int i = 0; i > c.step; --i)
            bar.StepBack();
        EXPECT_EQ(bar.FillingEnd(), c.end) << "step " << c.step;
    }
}

TEST_F(StepBars, WithoutStepsNothingIsFilled)
{
    CStepBar bar(&m_skin.resources());
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        bar.Paint(painter, 10, 5);
    }
    // No pixel of the bar row may carry the filling's colour.
    const QRgb fill = fillingColour();
    int filled = 0;
    for (int y = 20; y < 60; ++y)
        for (int x = 10; x < 124; ++x)
            filled += image.pixel(x, y) == fill ? 1 : 0;
    EXPECT_EQ(filled, 0);

    CStepBar bare(nullptr);
    EXPECT_EQ(bare.GetWidth(), 0);
}

// A right-to-left bar fills from its right end, as its mirrored layout reads: against the same
// bar with nothing filled, only the columns at the reading start change.
TEST_F(StepBars, FillingStartsAtTheReadingEnd)
{
    CStepBar bar(&m_skin.resources());
    bar.SetStepCount(5);
    const int width = bar.GetWidth();
    auto painted = [&] {
        QImage image(width + 20, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        bar.Paint(painter, 10, 5);
        return image;
    };
    // A column of the bar, below the step text.
    auto column = [](const QImage& image, int x) { return image.copy(x, 22, 1, image.height() - 22); };
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        g_bLayoutRTL = rtl;
        bar.Reset();
        const QImage empty = painted();
        bar.StepForward();
        const QImage filled = painted();
        // Just inside the filled end, and the mirror spot at the other end.
        const int start = 10 + bar.FillingEnd() - 2;
        const int mirror = 10 + width - bar.FillingEnd() + 1;
        const int filledX = rtl ? mirror : start;
        const int emptyX = rtl ? start : mirror;
        EXPECT_NE(column(filled, filledX), column(empty, filledX)) << "the reading start is not filled";
        EXPECT_EQ(column(filled, emptyX), column(empty, emptyX)) << "the far end is filled";
        EXPECT_TRUE(filled.save(testsupport::outputPath(
            QStringLiteral("installer/pages/stepbar-%1.png").arg(rtl ? QStringLiteral("rtl") : QStringLiteral("ltr")))));
    }
}

} // namespace
