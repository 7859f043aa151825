// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/RtlHelper.h"
#include "platform/suite/TitleBarHelper.h"

#include "tests/platform/suite/SuiteFixture.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(RtlHelperTest, LanguagesWrittenRightToLeft)
{
    const struct {
        const char* name;
        std::uint16_t id;
        bool rtl;
    } cases[] = {
        {"ENG", 0x0409, false}, {"eng", 0x0409, false}, {"ARA", 0x0401, true},
        {"HEB", 0x040D, true},  {"FAR", 0x0429, true},  {"URD", 0x0420, true},
        {"1037", 0x040D, true}, {"3073", 0x0C01, true}, {"XYZ", 0, false},
        {"70000", 0, false},    {"", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint16_t id = CRTLHelper::langIdFromName(QString::fromLatin1(c.name));
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(CRTLHelper::IsRTL(id), c.rtl);
    }
}

TEST(RtlHelperTest, FlipDialogMirrorsOnlyWhenAsked)
{
    const ResourceModule module = suitetest::moduleFrom(QStringLiteral(
        "dialog 7 0 0 100 40 \"D\"\n  control 1 BUTTON \"OK\" 10 20 30 14\nend\n"));
    const auto plain = CRTLHelper::FlipDialog(&module, 7, false);
    const auto mirrored = CRTLHelper::FlipDialog(&module, 7, true);
    ASSERT_TRUE(plain && mirrored);
    EXPECT_EQ(plain->control(1)->x, 10);
    EXPECT_EQ(mirrored->control(1)->x, 60);
    EXPECT_TRUE(mirrored->rightToLeft);
    EXPECT_FALSE(CRTLHelper::FlipDialog(&module, 8, true));
    EXPECT_FALSE(CRTLHelper::FlipDialog(nullptr, 7, true));
}

TEST(TitleBarHelperTest, ShowsTheSwitchedOnParts)
{
    QWidget window;
    CTitleBarHelper title;
    title.SetWindow(&window);
    title.SetApplicationName(QStringLiteral("Zintro"));
    title.SetFilename(QStringLiteral("Party.mms"), true);
    EXPECT_EQ(window.windowTitle(), u"Party.mms - Zintro");
    title.SetDeviceStatus(QStringLiteral("Phone 1"));
    title.ShowFilename(false);
    title.Update();
    EXPECT_EQ(window.windowTitle(), u"Zintro - Phone 1");
    title.SetFilename(QString(), false);
    title.ShowFilename(true);
    title.ShowDeviceStatus(false);
    title.Update();
    EXPECT_EQ(window.windowTitle(), u"Zintro");
}

TEST(TitleBarHelperTest, OutlivesItsWindow)
{
    CTitleBarHelper title;
    {
        QWidget window;
        title.SetWindow(&window);
    }
    title.SetFilename(QStringLiteral("x"), true); // must not touch the destroyed window
    EXPECT_EQ(title.title(), u"x");
}

} // namespace
