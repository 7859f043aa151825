// SPDX-License-Identifier: GPL-3.0-or-later
// The progress page's teasers: none without configured ones, shown in turn as the total bar
// passes its shares, or turned by the timer from the first paint.
#include "installer/config/Configuration.h"
#include "installer/config/InstallerObjects.h"
#include "installer/config/SkinImage.h"
#include "installer/config/TextReader.h"
#include "installer/pages/PageController.h"
#include "installer/pages/ProgressPage.h"
#include "installer/pages/StepBar.h"
#include "installer/windows/SkinDialog.h"
#include "installer/windows/TeaserControl.h"
#include "tests/installer/config/Utf16Text.h"
#include "tests/installer/windows/ShippedSkin.h"
#include "tests/support/TestPaths.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Teaser pictures of the shipped skin (the OK, Retry and Cancel icons) with language texts.
QString teaserSections(int count)
{
    // Both tables are read with the same index, modulo 3, so a fourth section would again get
    // picture 722 and text 20194. Section numbers start at 1. The picture number fills both
    // GraphicID and GraphicID_RTL, so the two directions share one picture.
    const int pictures[] = {722, 726, 713};
    const int texts[] = {20194, 20226, 20193};
    QString sections;
    for (int i = 0; i < count; ++i)
        sections += QStringLiteral("[TEASER%1]\nTextID=%2\nGraphicID=%3\nGraphicID_RTL=%3\nFontColor=40,60,90\n")
                        .arg(i + 1)
                        .arg(texts[i % 3])
                        .arg(pictures[i % 3]);
    return sections;
}

// Each test first configures and then makes its page, since the teasers come from the
// configuration that is current at that time. The configuration belongs to the fixture; the global
// only points to it.
class ProgressPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_skin.isReady());
        ASSERT_EQ(m_skin.resources().LoadLanguage(LanguageFileName(QStringLiteral("eng-us"))), ResourceResult::Ok);
    }
    // Runs before the fixture's members are destroyed, so the global pointer is gone before the
    // configuration it points to.
    void TearDown() override
    {
        SetConfiguration(nullptr);
        g_bLayoutRTL = false;
    }

    // The lines in general land in the [GENERAL] section because the teaser sections are appended
    // after them. With 0 teasers, [GENERAL] is the whole file.
    void configure(const QString& general, int teasers)
    {
        configureText(QStringLiteral("[GENERAL]\n") + general + u'\n' + teaserSections(teasers));
    }
    // Parses text as if it were a configuration file and makes the result current. The bytes and
    // the reader last just for this call, while the configuration stays in the member, as the
    // global keeps its address.
    void configureText(const QString& text)
    {
        m_configuration = std::make_unique<CConfiguration>(nullptr);
        const ByteVector data = configtest::utf16File(text);
        CTextReader reader(data);
        m_configuration->Parse(reader);
        SetConfiguration(m_configuration.get());
    }

    // The caller owns the page, so in the loops over modes one page is destroyed before the next
    // is made.
    std::unique_ptr<CProgressPage> makePage(int mode)
    {
        auto page = std::make_unique<CProgressPage>();
        page->CreatePage(nullptr, mode);
        return page;
    }

    windowstest::ShippedSkin m_skin;
    std::unique_ptr<CConfiguration> m_configuration;
};

// Looks the window up by object name among all descendants of the page, independently of
// GetTeaser, so a test can check the widget and the teaser object separately. Returns null when
// there is none.
QWidget* teaserWindow(const CProgressPage& page)
{
    for (QWidget* child : page.GetHandle()->findChildren<QWidget*>())
        if (child->objectName() == QStringLiteral("teasercontrol"))
            return child;
    return nullptr;
}

TEST_F(ProgressPages, WithoutTeasersNoTeaserWindowExistsAndNothingIsDrawn)
{
    // The recurring settings are present but no teaser section is, which shows that a show type
    // and a period alone create no teaser.
    configure(QStringLiteral("TeaserShowType=RECURRING\nTeaserRecurringPeriod=5"), 0);
    const std::unique_ptr<CProgressPage> page = makePage(kModeInstall);
    EXPECT_EQ(page->GetTeaser(), nullptr);
    EXPECT_EQ(teaserWindow(*page), nullptr) << "a teaser window without teasers";
    // The teasers' corner shows the page background as it is.
    const QImage shot = page->GetHandle()->grab().toImage();
    // QImage equality also compares the format, so the background is converted to that of the
    // screenshot before the areas are compared.
    const QImage background = SkinPicture(729)->GetBitmap(CSkinImage::Picture, 0).convertToFormat(shot.format());
    // Starts at the teasers' left edge, 2, and ends at 300 + 129 = 429, which is 489 - 60, the
    // line the teasers stand on.
    const QRect corner(2, 300, 200, 129);
    EXPECT_EQ(shot.copy(corner), background.copy(corner));
}

TEST_F(ProgressPages, TeaserStandsOnTheLineSixtyPixelsAboveTheBottom)
{
    configure(QString(), 2);
    const std::unique_ptr<CProgressPage> page = makePage(kModeInstall);
    ASSERT_NE(page->GetTeaser(), nullptr);
    const QWidget* window = teaserWindow(*page);
    ASSERT_NE(window, nullptr);
    // 722 is the picture teaserSections gives to the first teaser. Its size is read from the skin,
    // so the test does not depend on fixed picture dimensions.
    const CSkinImage* first = SkinPicture(722);
    const QSize size(first->GetWidth(CSkinImage::Picture), first->GetHeight(CSkinImage::Picture));
    // The bottom edge is fixed and the top follows from the height: a picture 32 high would start
    // at 489 - 60 - 32 = 397.
    const QRect expected(QPoint(2, 489 - 60 - size.height()), size);
    EXPECT_EQ(page->GetTeaser()->GetDrawingRect(), expected);
    // The child window must cover exactly the drawing rectangle, in the page's coordinates.
    EXPECT_EQ(window->geometry(), expected);
}

// Three teasers over two packages (range 2000): each third of the total shows the next one, and
// the last one stays. Only the install moves them.
TEST_F(ProgressPages, ProgressDrivenTeasersFollowTheTotalBar)
{
    configure(QStringLiteral("TeaserShowType=1"), 3);
    struct Report {
        int package;
        unsigned position; // of a current range of 1000
        int index;
    };
    // The total is package * 1000 + position, and the thirds of 2000 end near 667 and 1333. So 600
    // still shows teaser 0 and 700 shows 1; in the second package 300 makes 1300, still 1, and 400
    // makes 1400, teaser 2. The full 2000 must stay at 2 and not run past the last teaser.
    const Report reports[] = {
        {0, 0, 0},   {0, 600, 0}, {0, 700, 1}, {0, 1000, 1}, {1, 300, 1},
        {1, 400, 2}, {1, 900, 2}, {1, 1000, 2},
    };
    // The repair pass gets the same reports, but its teaser has to stay at index 0.
    for (const int mode : {kModeInstall, kModeRepair}) {
        SCOPED_TRACE(mode);
        const std::unique_ptr<CProgressPage> page = makePage(mode);
        ASSERT_NE(page->GetTeaser(), nullptr);
        page->OnPackageCount(2);
        int package = -1;
        for (const Report& report : reports) {
            SCOPED_TRACE(report.position);
            // A package is announced, with its range, once and before its first step. Starting at
            // -1 makes the first report announce package 0.
            if (report.package != package) {
                package = report.package;
                page->OnPackage(package, 2, QStringLiteral("Package"));
                page->OnSetRange(1000);
            }
            page->OnStep(report.position);
            EXPECT_EQ(page->GetTeaser()->GetIndex(), mode == kModeInstall ? report.index : 0);
        }
    }
}

TEST_F(ProgressPages, RecurringTimerStartsOnTheFirstPaintOfAnInstall)
{
    configure(QStringLiteral("TeaserShowType=RECURRING\nTeaserRecurringPeriod=3"), 2);
    for (const int mode : {kModeInstall, kModeUninstall}) {
        SCOPED_TRACE(mode);
        const std::unique_ptr<CProgressPage> page = makePage(mode);
        ASSERT_NE(page->GetTeaser(), nullptr);
        // Checked before grab, because creating the page must not start the timer yet.
        EXPECT_FALSE(page->GetTeaser()->IsTimerRunning()) << "started before the page was painted";
        // Rendering into a pixmap makes the page paint without being shown; the picture itself is
        // not needed.
        page->GetHandle()->grab();
        EXPECT_EQ(page->GetTeaser()->IsTimerRunning(), mode == kModeInstall);
        EXPECT_EQ(page->GetTeaser()->IsTimerStarted(), mode == kModeInstall);
        // Progress does not turn recurring teasers.
        page->OnPackageCount(1);
        page->OnPackage(0, 1, QStringLiteral("Package"));
        page->OnSetRange(100);
        // One package at 100 of 100 fills the total bar, which would have moved progress-driven
        // teasers on to the second one.
        page->OnStep(100);
        EXPECT_EQ(page->GetTeaser()->GetIndex(), 0);
    }
}

// A teaser picture as a product's art would be: 200 x 64, semi-transparent at its edge.
QByteArray teaserArt()
{
    QImage art(200, 64, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before anything is blended onto it.
    art.fill(Qt::transparent);
    QPainter painter(&art);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 200, 64);
    gradient.setColorAt(0, QColor(0x2F, 0x6D, 0xB5));
    gradient.setColorAt(1, QColor(0x6F, 0xB1, 0xE8));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    // The half-pixel inset makes the shape cover its border pixels partly, and antialiasing turns
    // that into the semi-transparent edge.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 199, 63), 10, 10);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(14, 10, 26, 44), 5, 5);
    painter.setBrush(QColor(0x2F, 0x6D, 0xB5));
    painter.drawRect(QRectF(18, 15, 18, 28));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(52, 0, 140, 64), Qt::AlignVCenter, QStringLiteral("Send MMS"));
    // Ends the drawing before the image is encoded.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    art.save(&buffer, "PNG");
    return png;
}

TEST_F(ProgressPages, ScreenshotWithTeaser)
{
    // The shipped skin has no teaser art: the splash picture's slot lends its place to some.
    const QByteArray art = teaserArt();
    // Replaces the picture in the loaded skin, so it must happen before the page with GraphicID
    // 765 is made.
    ASSERT_TRUE(SkinPicture(765)->LoadPngMemory(reinterpret_cast<const std::uint8_t*>(art.constData()),
                                                 std::size_t(art.size())));
    // Written out in full because configure would use the pictures and colour of teaserSections,
    // and this teaser also needs its own font.
    configureText(QStringLiteral("[GENERAL]\n[TEASER1]\nTextID=20227\nGraphicID=765\nGraphicID_RTL=765\n"
                                 "Font=Kavex Sans SemiBold\nFontColor=30,60,110\n"));
    CStepBar stepBar(&m_skin.resources());
    stepBar.SetStepCount(5);
    for (int i = 0; i < 4; ++i)
        stepBar.StepForward();
    // The page finds the step bar through this global, so it is set before the pages are made,
    // with four of the five steps taken.
    g_pStepBar = &stepBar;
    for (const bool rtl : {false, true}) {
        // Direction and language change together and before the page is made, so each pass builds
        // its page entirely for one reading direction.
        g_bLayoutRTL = rtl;
        ASSERT_EQ(m_skin.resources().LoadLanguage(LanguageFileName(rtl ? QStringLiteral("heb") : QStringLiteral("eng-us"))),
                  ResourceResult::Ok);
        const std::unique_ptr<CProgressPage> page = makePage(kModeInstall);
        ASSERT_NE(page->GetTeaser(), nullptr);
        page->Show(0, 0);
        page->OnPackageCount(2);
        page->OnPackage(1, 2, QStringLiteral("Zintro"));
        page->OnSetRange(1000);
        // Package 1 is the second of two, so the total bar stands at 1000 + 450 = 1450 of 2000.
        page->OnStep(450);
        const QImage shot = page->GetHandle()->grab().toImage();
        ASSERT_EQ(shot.size(), QSize(607, 489));
        // The art stands where the page placed it, on the reading side.
        const QRect drawn = page->GetTeaser()->GetDrawingRect();
        // The drawing rectangle counts from the reading side, so its middle is mirrored for
        // right-to-left. With x 2 and width 200 the column is 102 from left to right, and 607 - 2
        // - 100 = 505 from right to left.
        const int x = rtl ? 607 - drawn.x() - drawn.width() / 2 : drawn.x() + drawn.width() / 2;
        // No format conversion is needed here, since pixel returns the same kind of colour value
        // for either image.
        const QImage background = SkinPicture(729)->GetBitmap(CSkinImage::Picture, 0);
        EXPECT_NE(shot.pixel(x, drawn.center().y()), background.pixel(x, drawn.center().y()))
            << "no teaser picture at its place";
        EXPECT_TRUE(shot.save(testsupport::outputPath(
            QStringLiteral("installer/pages/progress-teaser%1.png").arg(rtl ? QStringLiteral("-rtl") : QString()))));
        page->Hide();
    }
    // The bar is a local object, so the global lets go of it before it is destroyed.
    g_pStepBar = nullptr;
}

} // namespace
