// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/SkinImage.h"
#include "installer/pages/StepBar.h"
#include "tests/installer/windows/ShippedSkin.h"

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
    CSkinImage* filling = nullptr;
    m_skin.resources().GetImage(744, filling);
    ASSERT_NE(filling, nullptr);
    // No pixel of the bar row may carry the filling's colour.
    const QRgb fill = filling->GetBitmap(CSkinImage::Picture, 0).pixel(0, filling->GetHeight(CSkinImage::Picture) / 2);
    int filled = 0;
    for (int y = 20; y < 60; ++y)
        for (int x = 10; x < 124; ++x)
            filled += image.pixel(x, y) == fill ? 1 : 0;
    EXPECT_EQ(filled, 0);

    CStepBar bare(nullptr);
    EXPECT_EQ(bare.GetWidth(), 0);
}

} // namespace
