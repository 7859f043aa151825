// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/BitmapUtil.h"

#include "tests/platform/suite/SuiteFixture.h"
#include "tests/support/TestPaths.h"

#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A 4x2 picture: left half opaque red, right half fully transparent.
QImage halfClear()
{
    QImage image(4, 2, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the clear half has to be filled explicitly; the loop
    // then paints columns 0 and 1.
    image.fill(Qt::transparent);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            image.setPixel(x, y, qRgba(255, 0, 0, 255));
    return image;
}

TEST(BitmapUtilTest, LoadedTransparencyBecomesAWhiteMaskAndBlendsOverTheColour)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("half.png"));
    // PNG keeps the alpha channel, which the mask is made from on loading.
    ASSERT_TRUE(halfClear().save(path));
    CKBitmapUtil util;
    ASSERT_NE(util.KLoadBitmap(path), nullptr);
    const QImage* mask = util.GetBitmapHandle(BitmapType::Mask);
    ASSERT_NE(mask, nullptr);
    // pixel() returns alpha in the top byte; masking it off leaves red, green and blue for the
    // comparison.
    EXPECT_EQ(mask->pixel(0, 0) & 0xFFFFFF, 0x000000u) << "opaque must be black in the mask";
    EXPECT_EQ(mask->pixel(3, 0) & 0xFFFFFF, 0xFFFFFFu) << "transparent must be white in the mask";

    ASSERT_NE(util.CreateColorBackground(0xFF0000 /* blue as COLORREF */), nullptr);
    const QImage* blended = util.AlphaBlendBitmaps(BitmapType::Background);
    ASSERT_NE(blended, nullptr);
    // The same number means different colours: in a COLORREF 0xFF0000 is blue, in a QImage pixel
    // it is red. The blue background therefore reads as 0x0000FF below.
    EXPECT_EQ(blended->pixel(0, 1) & 0xFFFFFF, 0xFF0000u) << "the picture shows where opaque";
    EXPECT_EQ(blended->pixel(3, 1) & 0xFFFFFF, 0x0000FFu) << "the colour shows where clear";

    const QRegion region = util.BitmapToRegion(BitmapType::Mask, 0, 0xFFFFFF);
    // White is the colour left out of the region, so only the opaque 2x2 half remains.
    EXPECT_EQ(region.boundingRect(), QRect(0, 0, 2, 2));
    EXPECT_TRUE(util.BitmapToRegion(BitmapType::Resized, 0, 0xFFFFFF).isEmpty());
}

TEST(BitmapUtilTest, MirrorResizeAndSave)
{
    CKBitmapUtil util;
    util.CreateBitmapFromHandle(halfClear().convertToFormat(QImage::Format_RGB32));
    ASSERT_TRUE(util.MirrorSection(BitmapType::Loaded, 0, 0, 0, 4, 2, true, false));
    // Flipped left to right, the red of column 0 arrives in column 3.
    EXPECT_EQ(util.GetBitmapHandle()->pixel(3, 0) & 0xFFFFFF, 0xFF0000u);
    // The picture came from a handle, not from a file with transparency, so there is no mask to
    // mirror.
    EXPECT_FALSE(util.MirrorSection(BitmapType::Mask, 0, 0, 0, 4, 2, true, false));

    ASSERT_NE(util.ResizeRelative(BitmapType::Loaded, 0, 100, 100, true), nullptr);
    EXPECT_EQ(util.Resize(BitmapType::Loaded, 0, 7, 9, false)->size(), QSize(7, 9));
    // A missing source gives null but leaves the earlier 7x9 result in place, as SaveBitmap()
    // still needs it below.
    EXPECT_EQ(util.Resize(BitmapType::Mask, 0, 7, 9, false), nullptr);

    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("out.jpg"));
    util.SetJPEGCompressionFactor(90);
    ASSERT_TRUE(util.SaveBitmap(BitmapType::Resized, 0, jpeg, CKBitmapUtil::SaveJpeg));
    EXPECT_EQ(QImageReader(jpeg).format(), "jpeg");
    // Nothing was blended in this test, so there is no picture to save.
    EXPECT_FALSE(util.SaveBitmap(BitmapType::Blended, 0, jpeg, CKBitmapUtil::SaveJpeg));
    util.DeleteBitmap(BitmapType::Resized);
    EXPECT_EQ(util.GetBitmapWidth(BitmapType::Resized), 0);
}

TEST(BitmapUtilTest, ResizeRelativeReducesButNeverEnlarges)
{
    // The longer side decides the scale and the other is rounded down: 101x20 becomes 100 wide and
    // 20 * 100 / 101 = 19.8, thus 19, high. Pictures that already fit keep their size.
    const struct {
        QSize picture;
        QSize fitted;
    } rows[] = {
        {{400, 200}, {100, 50}}, {{200, 400}, {50, 100}}, {{40, 30}, {40, 30}},
        {{100, 100}, {100, 100}}, {{101, 20}, {100, 19}}, {{1, 1}, {1, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(row.picture.width()).arg(row.picture.height()).toStdString());
        QImage picture(row.picture, QImage::Format_RGB32);
        picture.fill(Qt::red);
        CKBitmapUtil util;
        util.CreateBitmapFromHandle(picture);
        const QImage* fitted = util.ResizeRelative(BitmapType::Loaded, 0, 100, 100, true);
        ASSERT_NE(fitted, nullptr);
        EXPECT_EQ(fitted->size(), row.fitted);
        EXPECT_EQ(fitted->pixel(0, 0), qRgb(255, 0, 0));
    }
}

TEST(BitmapUtilTest, OpaquePictureGetsAMaskThatShowsItEverywhere)
{
    QTemporaryDir dir;
    const QString clear = dir.filePath(QStringLiteral("half.png"));
    const QString opaque = dir.filePath(QStringLiteral("opaque.png"));
    ASSERT_TRUE(halfClear().save(clear));
    // Dropping the alpha channel turns the clear half into opaque black, which the last check
    // relies on.
    ASSERT_TRUE(halfClear().convertToFormat(QImage::Format_RGB32).save(opaque));
    CKBitmapUtil util;
    ASSERT_NE(util.KLoadBitmap(clear), nullptr);
    // Loading an opaque picture into the same slot replaces the earlier mask too.
    ASSERT_NE(util.KLoadBitmap(opaque), nullptr);
    const QImage* mask = util.GetBitmapHandle(BitmapType::Mask);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->size(), QSize(4, 2));
    EXPECT_EQ(mask->pixel(3, 1) & 0xFFFFFF, 0x000000u) << "an opaque picture shows everywhere";
    // The exclusive-or of two regions is empty only when they cover the same area, so this
    // compares the whole shape and not just its bounds.
    EXPECT_TRUE((util.BitmapToRegion(BitmapType::Mask, 0, 0xFFFFFF) ^ QRegion(0, 0, 4, 2)).isEmpty());
    ASSERT_NE(util.CreateColorBackground(0xFF0000), nullptr);
    EXPECT_EQ(util.AlphaBlendBitmaps(BitmapType::Background)->pixel(3, 1) & 0xFFFFFF, 0x000000u)
        << "the picture's own black shows, not the background";
}

TEST(BitmapUtilTest, MissingOrDamagedPicturesLoadNothing)
{
    CKBitmapUtil util;
    const ResourceModule& skin = suitetest::shippedModule(QStringLiteral("Resource/Standard.rsc"));
    // Id 1 has no picture in this module while 279 has one, so the null results come from the id
    // and from the missing module.
    EXPECT_EQ(util.KLoadBitmap(&skin, 1), nullptr);
    EXPECT_EQ(util.KLoadBitmap(nullptr, 279), nullptr);
    EXPECT_NE(util.KLoadBitmap(&skin, 279), nullptr);

    QTemporaryDir dir;
    QFile bad(dir.filePath(QStringLiteral("bad.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The file starts with a valid PNG signature, so recognising the format is not enough;
    // decoding has to fail.
    bad.write("\x89PNG\r\n\x1a\n garbage");
    // Closing writes out the buffered bytes before the loader opens the file by name.
    bad.close();
    EXPECT_EQ(util.KLoadBitmap(bad.fileName()), nullptr);
}

} // namespace
