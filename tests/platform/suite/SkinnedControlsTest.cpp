// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/AboutBox.h"
#include "platform/suite/BitmapButton.h"
#include "platform/suite/MessageBox.h"

#include "tests/platform/suite/SuiteFixture.h"
#include "tests/support/TestPaths.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Tests the skinned button, message box and about box with the shipped picture and language
// modules. The button tests send mouse events and watch the command signal, while the message box
// tests go either through the static entry points with an answerer in place of a user, or through
// a box built directly from a skin record. Skin and answerer are global state, so the message box
// fixture resets both after each test. Rendered boxes are saved as pictures, and the icon's side
// is checked by counting coloured pixels.
const ResourceModule& skin()
{
    return suitetest::shippedModule(QStringLiteral("Resource/Standard.rsc"));
}

const ResourceModule& language()
{
    return suitetest::shippedModule(QStringLiteral("Lang/ENG.rsc"));
}

// The caller owns the button and must keep the parent alive longer. The tests declare the parent
// first, so the button is destroyed before it.
std::unique_ptr<CKBitmapButton> skinnedButton(QWidget& parent)
{
    auto button = std::make_unique<CKBitmapButton>();
    button->SetShapeMasks(&skin(), 279, 269, 270, 1, 0xFFFFFF);
    button->SetTextureBitmaps(0, &skin(), 279, 269, 270);
    button->SetTextureBitmaps(1, &skin(), 274, 276, 275);
    // Asked for after the masks are set, because the minimum comes from their pictures. Its height
    // of 24 is then used for the button, with a width of 80.
    const QSize minimum = button->GetMinShapeSize();
    EXPECT_EQ(minimum, QSize(16, 24));
    button->Create(&parent, QRect(10, 10, 80, minimum.height()), 42, QStringLiteral("Go"), 0);
    return button;
}

TEST(BitmapButtonTest, ClickInsideIssuesTheCommandReleaseOutsideDoesNot)
{
    QWidget parent;
    parent.resize(200, 100);
    const auto button = skinnedButton(parent);
    QSignalSpy commands(button.get(), &CKBitmapButton::commandIssued);

    // The point (40, 12) is the centre of the 80 by 24 button. The signal carries 42, the command
    // number given to Create.
    QTest::mouseClick(button.get(), Qt::LeftButton, {}, QPoint(40, 12));
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.front().front().toInt(), 42);

    QTest::mousePress(button.get(), Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_EQ(button->state(), CKBitmapButton::Pressed);
    // At x = 300 the pointer is well past the button's width of 80, so the press is abandoned and
    // the count stays at 1.
    QTest::mouseRelease(button.get(), Qt::LeftButton, {}, QPoint(300, 12));
    EXPECT_EQ(commands.count(), 1) << "a release outside must not click";

    button->EnableButton(false);
    QTest::mouseClick(button.get(), Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_EQ(commands.count(), 1) << "a disabled button must not click";
    EXPECT_EQ(button->state(), CKBitmapButton::Disabled);
}

TEST(BitmapButtonTest, TakesTheShapeOfItsRoundedCaps)
{
    QWidget parent;
    const auto button = skinnedButton(parent);
    // The widget mask is the button's real outline: points outside it are neither drawn nor
    // clickable.
    const QRegion shape = button->mask();
    EXPECT_FALSE(shape.contains(QPoint(0, 0))) << "the corner lies outside the rounded cap";
    EXPECT_TRUE(shape.contains(QPoint(40, 12)));
}

class MessageBoxTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Both settings outlive a test. The answerer may also hold references to a test's local
        // variables, so it must not remain installed.
        CKMessageBoxDlg::FreeMemory();
        setMessageBoxAnswerer({});
    }
    static int setUpSkin()
    {
        // Nine pictures in three groups of three; the first two groups are the ones skinnedButton
        // uses for textures 0 and 1. Results and texts run in parallel, so mb::Yes in slot 0
        // belongs to text 61302 and mb::Ok in slot 3 to 61301.
        const std::uint32_t buttons[9] = {279, 269, 270, 274, 276, 275, 271, 273, 272};
        const int results[4] = {mb::Yes, mb::No, mb::Cancel, mb::Ok};
        const std::uint32_t texts[4] = {61302, 61303, 61262, 61301};
        return CKMessageBoxDlg::SetStaticMembers(&language(), &skin(), 301, buttons, results, texts,
                                                 0, false);
    }
};

TEST_F(MessageBoxTest, AnswererSeesEveryBoxAndWhetherItIsSkinned)
{
    std::vector<MessageBoxRequest> seen;
    // Answers in place of a user and keeps a copy of the request. Three calls are made: before the
    // skin is set, after it, and through SystemMessageBox, which stays plain even with a skin in
    // place.
    setMessageBoxAnswerer([&](const MessageBoxRequest& r) {
        seen.push_back(r);
        return int(mb::No);
    });
    EXPECT_EQ(CKMessageBoxDlg::MessageBoxW(nullptr, QStringLiteral("plain"), QStringLiteral("C"),
                                           mb::kYesNo),
              mb::No);
    ASSERT_EQ(setUpSkin(), 0);
    EXPECT_EQ(CKMessageBoxDlg::MessageBoxW(nullptr, QStringLiteral("skinned"), QStringLiteral("C"),
                                           mb::kYesNo | mb::kIconQuestion),
              mb::No);
    EXPECT_EQ(SystemMessageBox(nullptr, QStringLiteral("system"), QStringLiteral("C"), 0), mb::No);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].skinned) << "without a skin the box is the plain one";
    EXPECT_TRUE(seen[1].skinned);
    EXPECT_EQ(seen[1].type, mb::kYesNo | mb::kIconQuestion);
    EXPECT_FALSE(seen[2].skinned);
}

TEST_F(MessageBoxTest, SkinNeedsEveryPicture)
{
    // The last picture number is not in the skin, and one gap is enough to refuse the whole set. A
    // null skin module is refused likewise, and neither attempt leaves a skin behind.
    const std::uint32_t buttons[9] = {279, 269, 270, 274, 276, 275, 271, 273, 9999};
    const int results[4] = {6, 7, 2, 1};
    const std::uint32_t texts[4] = {61302, 61303, 61262, 61301};
    EXPECT_EQ(CKMessageBoxDlg::SetStaticMembers(&language(), &skin(), 301, buttons, results, texts, 0,
                                                false),
              -1);
    EXPECT_EQ(CKMessageBoxDlg::SetStaticMembers(&language(), nullptr, 301, buttons, results, texts, 0,
                                                false),
              -1);
    EXPECT_FALSE(CKMessageBoxDlg::isSkinned());
}

TEST_F(MessageBoxTest, ButtonsFollowTheTypeAndAnswerWhenPressed)
{
    // The same slots as in setUpSkin, but passed straight to the box, so these cases do not depend
    // on the global skin.
    MessageBoxSkin boxSkin{&language(), &skin(), 301, {279, 269, 270, 274, 276, 275, 271, 273, 272},
                           {6, 7, 2, 1}, {61302, 61303, 61262, 61301}, false};
    const struct {
        unsigned type;
        std::vector<int> answers;
        int escape; // 0: Escape does not close
    } cases[] = {
        {mb::kOk, {mb::Ok}, mb::Ok},
        {mb::kOkCancel, {mb::Ok, mb::Cancel}, mb::Cancel},
        {mb::kAbortRetryIgnore, {mb::Abort, mb::Retry, mb::Ignore}, 0},
        {mb::kYesNoCancel, {mb::Yes, mb::No, mb::Cancel}, mb::Cancel},
        {mb::kYesNo, {mb::Yes, mb::No}, 0},
        {mb::kRetryCancel, {mb::Retry, mb::Cancel}, mb::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        SkinnedMessageBox box(boxSkin, nullptr, QStringLiteral("Text"), QStringLiteral("Caption"), c.type);
        EXPECT_EQ(box.answers(), c.answers);
        // A mark that is no button's answer. If Escape is not allowed, reject must change nothing
        // and -1 remains, as with mb::kYesNo; with mb::kOkCancel it becomes mb::Cancel.
        box.setResult(-1);
        box.reject();
        EXPECT_EQ(box.result(), c.escape ? c.escape : -1);
        EXPECT_TRUE(box.press(c.answers.back()));
        EXPECT_EQ(box.result(), c.answers.back());
        // An answer without a button is reported as false.
        EXPECT_FALSE(box.press(99));
    }

    SkinnedMessageBox yesNo(boxSkin, nullptr, QStringLiteral("t"), QStringLiteral("c"), mb::kYesNo);
    QStringList labels;
    // findChildren lists children in the order they were added, so this also checks that Yes comes
    // before No.
    for (auto* button : yesNo.findChildren<CKBitmapButton*>())
        labels << button->text();
    EXPECT_EQ(labels, QStringList({QStringLiteral("Yes"), QStringLiteral("No")}))
        << "button texts come from the language module";
}

TEST_F(MessageBoxTest, ScreenshotsOfTheSkinnedBox)
{
    MessageBoxSkin boxSkin{&language(), &skin(), 301, {279, 269, 270, 274, 276, 275, 271, 273, 272},
                           {6, 7, 2, 1}, {61302, 61303, 61262, 61301}, false};
    // The message from the language module has a %s placeholder, filled here with a path to give a
    // text of realistic length.
    SkinnedMessageBox box(boxSkin, nullptr, language().string(61258).replace(
                                                QStringLiteral("%s"), QStringLiteral("/tmp/clip.3gp")),
                          QStringLiteral("Zintro"), mb::kYesNoCancel | mb::kIconExclamation);
    box.adjustSize();
    const QImage shot = box.grab().toImage();
    EXPECT_GT(shot.width(), 200);
    EXPECT_TRUE(shot.save(testsupport::outputPath(QStringLiteral("suite/skinned-message-box.png"))));

    // Pixels of the icon's own colour in the left and right quarters of the box.
    const auto iconPixels = [](const QImage& image, bool rightQuarter, const std::function<bool(QColor)>& isIcon) {
        // Counts matching pixels in one outer quarter over the full height. With a width of 400
        // the left quarter covers x 0 to 99 and the right one 300 to 399, so an icon has to lie
        // clearly at one side.
        const int quarter = image.width() / 4;
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = rightQuarter ? image.width() - quarter : 0; x < (rightQuarter ? image.width() : quarter); ++x)
                count += isIcon(image.pixelColor(x, y)) ? 1 : 0;
        return count;
    };
    // The green limits keep the colours apart: yellow needs more than 180 and red less than 80, so
    // no pixel counts as both.
    const auto yellow = [](QColor c) { return c.red() > 200 && c.green() > 180 && c.blue() < 80; };
    const auto red = [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
    // A lower bound rather than an exact count leaves room for smoothed edges, while the opposite
    // quarter must have no such pixel at all.
    EXPECT_GT(iconPixels(shot, false, yellow), 50) << "no exclamation icon on the left";
    EXPECT_EQ(iconPixels(shot, true, yellow), 0);

    // The first box is already drawn, so the change concerns the next one. Mirroring must move the
    // icon to the right quarter as well as set the layout direction.
    boxSkin.rightToLeft = true;
    SkinnedMessageBox mirrored(boxSkin, nullptr, QStringLiteral("Right to left"),
                               QStringLiteral("Zintro"), mb::kOkCancel | mb::kIconStop);
    EXPECT_EQ(mirrored.layoutDirection(), Qt::RightToLeft);
    mirrored.adjustSize();
    const QImage mirroredShot = mirrored.grab().toImage();
    EXPECT_TRUE(mirroredShot.save(testsupport::outputPath(QStringLiteral("suite/skinned-message-box-rtl.png"))));
    EXPECT_GT(iconPixels(mirroredShot, true, red), 50) << "no stop icon on the right when mirrored";
    EXPECT_EQ(iconPixels(mirroredShot, false, red), 0);
}

TEST(AboutBoxTest, AcceptsOnlyACompleteRecordAndShowsItsTexts)
{
    CCommonAboutDlg about;
    ABOUTBOXPARAMS params{36, nullptr, &language(), &skin(), nullptr, 289, 61225, 61226, 61227};
    // Each variant differs from the good record in one field, so a refusal can be put down to that
    // field: a size of 32 instead of 36, or a picture number the skin does not have.
    ABOUTBOXPARAMS wrongSize = params;
    wrongSize.size = 32;
    ABOUTBOXPARAMS noPicture = params;
    noPicture.bitmap = 9999;
    EXPECT_EQ(about.SetAboutBoxParams(wrongSize), 0);
    EXPECT_EQ(about.SetAboutBoxParams(noPicture), 0);
    // Refused records leave the object without parameters, so there is no dialog to build and
    // DoModal returns 0 at once.
    EXPECT_EQ(about.createDialog(), nullptr);
    EXPECT_EQ(about.DoModal(), 0);

    ASSERT_EQ(about.SetAboutBoxParams(params), 1);
    // Builds the dialog without running it, so title and picture can be checked with no event loop
    // to end.
    const auto dialog = about.createDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), language().string(61225));
    dialog->adjustSize();
    EXPECT_TRUE(dialog->grab().toImage().save(testsupport::outputPath(QStringLiteral("suite/about-box.png"))));
}

} // namespace
