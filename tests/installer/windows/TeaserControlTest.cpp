// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/TeaserControl.h"

#include "installer/config/InstallerObjects.h"
#include "installer/config/SkinImage.h"
#include "installer/windows/SkinDialog.h"
#include "tests/installer/windows/SkinFixture.h"
#include "tests/installer/windows/TestPage.h"
#include "tests/support/TestPaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Teaser pictures: the OK icon (and its right-to-left stand-in, the Retry icon) and the Cancel
// icon; the text of the first is red, of the second blue.
constexpr int kOkIcon = 722;
constexpr int kRetryIcon = 726;
constexpr int kCancelIcon = 713;
// Only the corner of this rectangle matters to showsPicture, which takes the size from the picture
// itself.
const QRect kDrawingRect(2, 200, 40, 40);

// The given lines land in the GENERAL section, ahead of two numbered teasers. The second teaser
// names the same picture for both directions, so only the first can show whether the right-to-left
// picture was chosen.
QString teasers(const QString& general)
{
    return QStringLiteral("[GENERAL]\n") + general
        + QStringLiteral("\n[TEASER1]\nTextID=20194\nGraphicID=722\nGraphicID_RTL=726\nFont=Kavex Sans SemiBold\n"
                         "FontColor=255,0,0\n[TEASER2]\nTextID=20226\nGraphicID=713\nGraphicID_RTL=713\n"
                         "FontColor=0,0,255\n");
}

// Teasers are painted into an image instead of being read from the screen. The page belongs to the
// derived fixture, so it is created after the skin is published and destroyed before the skin is.
class Teasers : public windowstest::SkinFixture {
protected:
    // The page as the progress page paints it: background, then the teaser.
    QImage painted(CTeaserControl& teaser)
    {
        // The format has no transparency, so every pixel read back is opaque and can be compared
        // exactly with a colour from qRgb.
        QImage image(607, 489, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        teaser.Paint(painter);
        return image;
    }

    windowstest::TestPage m_page;
};

// Returns the plain picture with nothing blended beneath it, or a null image for an unknown id. It
// serves here for the picture's size.
QImage iconOverWhite(int id)
{
    CSkinImage* image = SkinPicture(static_cast<std::uint32_t>(id));
    return image ? image->GetBitmap(CSkinImage::Picture, 0) : QImage();
}

// The page shows the teaser picture of a skin id, blended over the page background, at the
// drawing rectangle.
bool showsPicture(const QImage& page, int id)
{
    // A picture the skin does not have makes the check fail instead of comparing against nothing.
    CSkinImage* image = SkinPicture(static_cast<std::uint32_t>(id));
    if (!image)
        return false;
    // The blended result is preferred; where there is none, the picture itself is what the page
    // should show.
    QImage expected = image->GetBitmap(CSkinImage::Result, 0);
    if (expected.isNull())
        expected = image->GetBitmap(CSkinImage::Picture, 0);
    const QImage shown = page.copy(QRect(kDrawingRect.topLeft(), expected.size()));
    // Images of different formats do not compare equal even with the same colours, so the expected
    // one is first converted to the page's format.
    return shown == expected.convertToFormat(shown.format());
}

// Looks for an exact match, so the softened edge pixels of text do not count, only fully coloured
// ones. The bounds are inclusive, as bottom() and right() name the last row and column: a height
// of 489 from 0 ends at 488.
bool hasColourIn(const QImage& image, const QRect& rect, QRgb colour)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

// Runs the event loop until the teaser shows `index`; false when it never does.
bool waitForIndex(const CTeaserControl& teaser, int index)
{
    // Only a guard against a hang: the period under test is a second.
    QDeadlineTimer guard(60000);
    while (teaser.GetIndex() != index && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    // The index is read once more, so reaching it in the very last pass counts even if the guard
    // has expired by then.
    return teaser.GetIndex() == index;
}

TEST_F(Teasers, ShowTypeAndPeriodFollowTheConfiguration)
{
    struct Row {
        const char* name;
        QString general;
        int showType;
        int period;
    };
    // Type 2 needs both RECURRING and a period: with 7 it is 2, and without a period it falls back
    // to 1. The last row shows that the period is still read as 7 when the type does not use it.
    const Row rows[] = {
        {"recurring with a period", QStringLiteral("TeaserShowType=RECURRING\nTeaserRecurringPeriod=7"), 2, 7},
        {"recurring without a period follows the progress", QStringLiteral("TeaserShowType=RECURRING"), 1, 0},
        {"any other type follows the progress", QStringLiteral("TeaserShowType=Once\nTeaserRecurringPeriod=7"), 1, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        configureText(teasers(row.general));
        CTeaserControl teaser(&m_page);
        EXPECT_TRUE(teaser.HasTeasers());
        EXPECT_EQ(teaser.GetCount(), 2);
        EXPECT_EQ(teaser.GetShowType(), row.showType);
        EXPECT_EQ(teaser.GetPeriod(), row.period);
        ASSERT_NE(teaser.GetHandle(), nullptr);
        EXPECT_EQ(teaser.GetHandle()->size(), iconOverWhite(kOkIcon).size()) << "not the first picture's size";
        EXPECT_TRUE(teaser.GetHandle()->testAttribute(Qt::WA_TransparentForMouseEvents))
            << "the teaser window takes the page's clicks";
    }
}

TEST_F(Teasers, WithoutTeasersNoWindowAndNothingDrawn)
{
    // Type and period are set but there is no teaser section, so the general settings alone must
    // neither create a window nor let the timer start.
    configureText(QStringLiteral("[GENERAL]\nTeaserShowType=RECURRING\nTeaserRecurringPeriod=1\n"));
    CTeaserControl teaser(&m_page);
    EXPECT_FALSE(teaser.HasTeasers());
    EXPECT_EQ(teaser.GetHandle(), nullptr);
    teaser.StartTimer(1);
    EXPECT_FALSE(teaser.IsTimerRunning());
    const QImage page = painted(teaser);
    EXPECT_FALSE(hasColourIn(page, QRect(0, 0, 607, 489), qRgb(0, 0, 0))) << "something was drawn";
}

TEST_F(Teasers, RecurringTeasersAlternateEveryPeriod)
{
    configureText(teasers(QStringLiteral("TeaserShowType=RECURRING\nTeaserRecurringPeriod=1")));
    CTeaserControl teaser(&m_page);
    teaser.SetDrawingRect(kDrawingRect);
    EXPECT_EQ(teaser.GetIndex(), 0);
    EXPECT_TRUE(showsPicture(painted(teaser), kOkIcon));

    teaser.StartTimer(teaser.GetPeriod());
    ASSERT_TRUE(waitForIndex(teaser, 1)) << "the first tick did not show the second teaser";
    EXPECT_TRUE(showsPicture(painted(teaser), kCancelIcon));
    EXPECT_TRUE(teaser.IsTimerRunning()) << "the timer was not armed again";
    // Two teasers and an index of 1 mean the next tick must go back to 0. That takes a second
    // tick, so it also proves that the timer really runs on after the first.
    ASSERT_TRUE(waitForIndex(teaser, 0)) << "the rotation did not wrap to the first teaser";
}

TEST_F(Teasers, PaintsTheTextInTheTeasersColourAndMirrors)
{
    configureText(teasers(QStringLiteral("TeaserShowType=Once")));
    CTeaserControl teaser(&m_page);
    teaser.SetDrawingRect(kDrawingRect);
    QImage page = painted(teaser);
    EXPECT_TRUE(hasColourIn(page, CTeaserControl::kTextRect, qRgb(255, 0, 0))) << "no red text in the text box";
    // Rows 0 to 359 include the teaser picture but not the text, and no pixel there may be pure
    // red.
    EXPECT_FALSE(hasColourIn(page, QRect(0, 0, 607, 360), qRgb(255, 0, 0))) << "text outside its box";
    page.save(testsupport::outputPath(QStringLiteral("installer/windows/teaser.png")));

    teaser.SetIndex(1);
    EXPECT_TRUE(hasColourIn(painted(teaser), CTeaserControl::kTextRect, qRgb(0, 0, 255)));
    // There are two teasers, so the valid indexes are 0 and 1; 5 is ignored and the second teaser
    // stays.
    teaser.SetIndex(5);
    EXPECT_EQ(teaser.GetIndex(), 1) << "an index past the teasers was taken";

    // Right-to-left: the picture of the right-to-left list.
    g_bLayoutRTL = true;
    // Goes back to the first teaser after the flag is set, because the second has the same picture
    // in both directions and could not show a difference.
    teaser.SetIndex(0);
    CSkinImage* rtl = SkinPicture(kRetryIcon);
    // Tells a picture missing from the skin apart from the wrong picture being drawn; showsPicture
    // would answer false to both.
    ASSERT_NE(rtl, nullptr);
    QImage mirroredPage = painted(teaser);
    EXPECT_TRUE(showsPicture(mirroredPage, kRetryIcon)) << "the left-to-right picture in a right-to-left layout";
}

} // namespace
