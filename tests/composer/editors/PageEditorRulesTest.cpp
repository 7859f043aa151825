// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/editors/PageEditorRules.h"

#include "message/smil/EditorCapability.h"

#include <gtest/gtest.h>

using namespace pageeditor;

namespace {

// Checks the page editor's rules without opening a dialog: window layout and canvas zoom, which
// media a page may take, the slot for a format code, the order of media changes and the size
// budget. The layout tests share this height for the zoom text, and what calcLayout returns is fed
// to fitCanvas together with the same height. The tests for allowed media work on capability
// objects of their own.
constexpr int kZoomText = 14;

TEST(PageEditorLayoutTest, SmallScreensAreCentredAndLargeOnesGetTheMinimumMargin)
{
    struct Row {
        QSize root;
        int horizontal;
        int vertical;
    };
    // The rows follow one rule: the margin is half of what the screen lacks to 240 across and 160
    // down, but at least 12. A width of 176 gives (240 - 176) / 2 = 32, while 217 would give 11
    // and gets 12.
    const Row rows[] = {
        {{176, 208}, 32, 12},
        {{640, 480}, 12, 12},
        {{100, 80}, 70, 40},
        {{214, 134}, 13, 13}, // still centred
        {{216, 136}, 12, 12}, // centred, with the minimum margins
        {{217, 137}, 12, 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.root.width() << "x" << row.root.height());
        const auto layout = calcLayout(row.root, kZoomText);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->horizontalMargin, row.horizontal);
        EXPECT_EQ(layout->verticalMargin, row.vertical);
        EXPECT_EQ(layout->canvas, QRect(QPoint(row.horizontal, row.vertical), row.root));
        // Zoom text and sound row add to the height only. For 176 x 208 that makes 176 + 64 = 240
        // across and 208 + 14 + 24 + 48 = 294 down.
        EXPECT_EQ(layout->windowSize, QSize(row.root.width() + 2 * row.horizontal,
                                            row.root.height() + kZoomText + 2 * row.vertical + kSoundRowHeight));
    }
}

TEST(PageEditorLayoutTest, QcifPortraitScreenGivesTheDocumentedWindow)
{
    const auto layout = calcLayout({176, 208}, kZoomText);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->canvas.topLeft(), QPoint(32, 12));
    EXPECT_EQ(layout->windowSize, QSize(240, 208 + kZoomText + 24 + 48));
}

TEST(PageEditorLayoutTest, NoScreenNoLayout)
{
    // A zero or negative side gives an empty result and not a window made of margins.
    EXPECT_FALSE(calcLayout({0, 208}, kZoomText));
    EXPECT_FALSE(calcLayout({176, -1}, kZoomText));
}

TEST(PageEditorLayoutTest, TwiceTheRoomScalesTheCanvasByTwo)
{
    const QSize root(176, 208);
    const auto layout = calcLayout(root, kZoomText);
    ASSERT_TRUE(layout);
    // Without the margins 402 pixels remain across, 2.28 times the screen, and 416 down, exactly
    // twice. The smaller factor wins.
    const QSize client(2 * 176 + 2 * layout->horizontalMargin + 50,
                       2 * 208 + 2 * layout->verticalMargin + kZoomText + kSoundRowHeight);
    const QSize canvas = fitCanvas(root, client, *layout, kZoomText);
    EXPECT_EQ(canvas, QSize(352, 416)) << "aspect ratio kept, height bound";
    EXPECT_EQ(zoomText(double(canvas.width()) / root.width()), QStringLiteral("200%"));
    EXPECT_EQ(zoomText(1.0), QStringLiteral("100%"));
    EXPECT_EQ(zoomText(0.554), QStringLiteral("55%"));
    // The client area is smaller than the margins alone, so the size stops at zero and does not
    // turn negative.
    EXPECT_EQ(fitCanvas(root, QSize(10, 10), *layout, kZoomText), QSize(0, 0));
}

class CanAddTest : public testing::Test {
protected:
    void SetUp() override { m_saved = CEditorCapability::Current().GetContentClass(); }
    void TearDown() override { CEditorCapability::Current().SetContentClass(m_saved); }
    std::int32_t m_saved = 0;
};

TEST_F(CanAddTest, RestrictedPagesHoldAVideoOrASoundAndPicturesTakeASound)
{
    CEditorCapability capability;
    capability.SetContentClass(std::int32_t(ContentClass::VideoRich));
    capability.SetUnrestricted(false);
    struct Row {
        const char* name;
        bool soundSet;
        bool visualSet;
        ElementKind visualKind;
        bool video;
        bool audio;
    };
    // Ref stands for no visual. A set sound rules out a video and a set video rules out a sound,
    // but each kind may still replace itself, as in the last row, where the sound is allowed.
    const Row rows[] = {
        {"empty page", false, false, ElementKind::Ref, true, true},
        {"page with a sound", true, false, ElementKind::Ref, false, true},
        {"page with a video", false, true, ElementKind::Video, true, false},
        {"page with a picture", false, true, ElementKind::Img, true, true},
        {"picture and sound", true, true, ElementKind::Img, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(canAddVideo(capability, row.soundSet), row.video);
        EXPECT_EQ(canAddAudio(capability, row.visualSet, row.visualKind), row.audio);
    }
    // Lifting the restriction drops the rules on combinations, so even a sound beside a video is
    // allowed.
    capability.SetUnrestricted(true);
    EXPECT_TRUE(canAddVideo(capability, true));
    EXPECT_TRUE(canAddAudio(capability, true, ElementKind::Video));
}

TEST_F(CanAddTest, AKindTheClassForbidsIsNeverAllowed)
{
    CEditorCapability capability;
    capability.SetContentClass(std::int32_t(ContentClass::Text));
    // Unrestricted on purpose: what the class itself forbids stays forbidden.
    capability.SetUnrestricted(true);
    EXPECT_FALSE(canAddVideo(capability, false));
    EXPECT_FALSE(canAddAudio(capability, false, ElementKind::Ref));
    capability.SetContentClass(std::int32_t(ContentClass::ImageBasic));
    EXPECT_FALSE(canAddVideo(capability, false)) << "no video in the picture classes";
}

TEST(KindForFormatTest, FormatCodesNameTheSlots)
{
    for (int code : {2, 6, 7, 13})
        EXPECT_EQ(kindForFormat(code, 1000), ElementKind::Audio) << code;
    for (int code : {1, 3, 4, 5, 8, 9, 11, 12, 14})
        EXPECT_EQ(kindForFormat(code, 0), ElementKind::Video) << code;
    // Code 0 is the one case here where the second argument decides: zero gives a picture, 400
    // gives no slot.
    EXPECT_EQ(kindForFormat(0, 0), ElementKind::Img);
    EXPECT_EQ(kindForFormat(0, 400), ElementKind::Ref) << "a picture that lasts";
    for (int code : {-1, 10, 15, 99})
        EXPECT_EQ(kindForFormat(code, 0), ElementKind::Ref) << code;
}

TEST(MediaChangeRecordTest, TheNewestChangeIsLastAndWithdrawingRestoresTheOneBefore)
{
    MediaChangeRecord record;
    EXPECT_FALSE(record.soundIsLast());
    record.record(ElementKind::Img);
    record.record(ElementKind::Audio);
    EXPECT_EQ(record.last(), ElementKind::Audio);
    EXPECT_EQ(record.second(), ElementKind::Img);
    // Picture and video share one place in the record, so the older picture is dropped and not
    // kept behind the sound.
    record.record(ElementKind::Video); // the sound moves to second
    EXPECT_EQ(record.last(), ElementKind::Video);
    EXPECT_EQ(record.second(), ElementKind::Audio);
    record.record(ElementKind::Img); // another visual keeps the sound second
    EXPECT_EQ(record.second(), ElementKind::Audio);
    // Withdrawing the last change moves the second one up and leaves the second place empty.
    record.withdraw(ElementKind::Img);
    EXPECT_EQ(record.last(), ElementKind::Audio);
    EXPECT_EQ(record.second(), ElementKind::Ref);

    MediaChangeRecord other;
    other.record(ElementKind::Audio);
    other.record(ElementKind::Img);
    other.withdraw(ElementKind::Audio); // not the last: only the second goes
    EXPECT_EQ(other.last(), ElementKind::Img);
    EXPECT_EQ(other.second(), ElementKind::Ref);
    other.record(ElementKind::Text); // text is no media slot
    EXPECT_EQ(other.last(), ElementKind::Img);
}

TEST(BudgetTest, ReserveIsTakenOnlyWhileMoreThanItRemains)
{
    // 256 is held back from the 10720 left, which gives 10464. A remainder of 256 or less is
    // handed out whole, as the next two lines show.
    EXPECT_EQ(initialBudget(30720 - 20000), 10464u);
    EXPECT_EQ(initialBudget(256), 256u);
    EXPECT_EQ(initialBudget(0), 0u);
    EXPECT_EQ(initialBudget(std::uint64_t(1) << 40), 0xFFFFFFFFu - 256) << "clamped, not wrapped";
    // The reserve is taken again after each spending: 6464 remain, so 6208 are left to use. In the
    // next line only 200 remain, which is under the reserve and stays whole.
    EXPECT_EQ(spend(10464, 4000), 10464u - 4000 - 256);
    EXPECT_EQ(spend(1000, 800), 200u);
    EXPECT_EQ(spend(1000, 1000), 0u);
    EXPECT_EQ(spend(1000, 5000), 0u) << "never below zero";
}

} // namespace
