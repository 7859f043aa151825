// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/controls/SkinnedButton.h"

#include "composer/controls/DlgFrame.h"
#include "platform/resources/ResourceChain.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/suite/BitmapButton.h"
#include "platform/suite/BitmapUtil.h"
#include "platform/suite/DialogBuilder.h"
#include "tests/composer/controls/SkinFixture.h"
#include "tests/platform/suite/SuiteFixture.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Tests the replacement of a dialog's push buttons by skinned ones, and the skin band a frame
// paints in a dialog, using the shipped resource module. Most tests put plain buttons with a
// controlId property on a bare widget, replace them by id and check the result. The screenshot
// test instead builds a dialog from a template, grows the window for the band and moves the
// controls before replacing the buttons, because a replacement takes the place its original has at
// that moment. Drawing is judged by the colour of single pixels in a grabbed image.
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kShippedButtonHeight = 24;

class SkinnedButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_chain.append(&suitetest::shippedModule(QStringLiteral("Resource/Standard.rsc")));
        m_dialog.resize(240, 120);
    }

    QPushButton* addButton(int id, const QString& text, const QRect& rect)
    {
        // The dialog becomes the Qt parent and deletes the button, so callers may hold the plain
        // pointer without freeing it.
        auto* button = new QPushButton(text, &m_dialog);
        button->setProperty("controlId", id);
        button->setGeometry(rect);
        return button;
    }

    // Declared before the dialog and therefore destroyed after it, so the resources outlast the
    // widgets.
    ResourceChain m_chain;
    QWidget m_dialog;
};

// The bytes are stored blue first: 0xF6 is blue and 0xEE red. Qt colours need CKBitmapUtil::toRgb
// to swap them.
constexpr std::uint32_t kDialogColour = 0xF6F1EE; // colour 3 of the shipped table, #eef1f6

// A dialog built from a template that paints the skin band and fills the rest with its colour.
class SkinnedDialog : public QDialog {
public:
    SkinnedDialog(const ResourceChain& resources, const DialogTemplate& dialogTemplate)
        : m_frame(dialogTemplate.rightToLeft, kDialogColour)
    {
        DialogBuilder::build(dialogTemplate, *this);
        m_frame.LoadSkin(resources);
    }
    CDlgFrame& frame() { return m_frame; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QRect client = rect();
        m_frame.DrawFrame(painter, client);
        // Shrinks `client` to what the band leaves free. Without this step the fill below would
        // paint over the band just drawn.
        m_frame.AdjustClientRect(&client);
        painter.fillRect(client, QColor::fromRgb(CKBitmapUtil::toRgb(kDialogColour)));
    }

private:
    CDlgFrame m_frame;
};

DialogTemplate sendTemplate()
{
    DialogTemplate t;
    t.width = 150;
    t.height = 60;
    // The margins differ, 34 units left of OK and 150 - 140 = 10 right of Cancel, so a mirrored
    // layout cannot look the same as this one.
    t.controls = {{10, QStringLiteral("STATIC"), QStringLiteral("Send this message to the phone?"), 8, 8, 134, 10},
                  {kOk, QStringLiteral("BUTTON"), QStringLiteral("OK"), 34, 34, 50, 14},
                  {kCancel, QStringLiteral("BUTTON"), QStringLiteral("Cancel"), 90, 34, 50, 14}};
    return t;
}

// Gives the largest difference in a single channel, ignoring alpha: (10, 20, 30) against (14, 18,
// 30) is 4.
int channelStep(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

TEST_F(SkinnedButtonTest, ReplacedButtonKeepsPlaceAndWidthTakesSkinHeightAndId)
{
    // The height of 40 differs from the skin's 24 on purpose: equal values could not show which
    // one the replacement takes.
    QPushButton* original = addButton(kOk, QStringLiteral("OK"), QRect(20, 30, 75, 40));
    // The button must exist before the dialog is shown. A child added to a visible parent starts
    // hidden, and the isHidden check below would then pass without any replacement.
    m_dialog.show();
    const auto skinned = ReplaceDialogButton(&m_dialog, kOk, QString(), m_chain);
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(skinned->geometry(), QRect(20, 30, 75, kShippedButtonHeight));
    EXPECT_EQ(skinned->id(), kOk);
    EXPECT_EQ(skinned->text(), QStringLiteral("OK"));
    EXPECT_EQ(skinned->parentWidget(), &m_dialog);
    EXPECT_TRUE(original->isHidden());
    EXPECT_EQ(original->parentWidget(), &m_dialog);
    EXPECT_EQ(original->property("controlId").toInt(), kOk);
}

// The handlers are connected to the original buttons while the input goes to the replacements, so
// the test passes only if a replacement makes its hidden original emit clicked. That is why the
// original has to stay alive.
TEST_F(SkinnedButtonTest, ClicksReachTheDialogsHandlerForTheId)
{
    std::vector<int> handled;
    for (int id : {kOk, kCancel}) {
        // Ids 1 and 2 put the buttons at y = 10 and y = 50, so they do not overlap.
        QPushButton* original = addButton(id, QString::number(id), QRect(10, 10 + 40 * (id - 1), 80, 20));
        QObject::connect(original, &QPushButton::clicked, [&handled, id] { handled.push_back(id); });
    }
    m_dialog.show();
    const auto ok = ReplaceDialogButton(&m_dialog, kOk, QString(), m_chain);
    const auto cancel = ReplaceDialogButton(&m_dialog, kCancel, QString(), m_chain);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);

    const QPoint centre = cancel->rect().center();
    skin::sendMouse(cancel.get(), QEvent::MouseButtonPress, centre, Qt::LeftButton);
    skin::sendMouse(cancel.get(), QEvent::MouseButtonRelease, centre, Qt::NoButton);
    EXPECT_EQ(handled, std::vector<int>{kCancel});
    // The key press alone has to count as a click; no key release follows.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(ok.get(), &enter);
    EXPECT_EQ(handled, (std::vector<int>{kCancel, kOk}));

    // A press released outside the button is no click.
    skin::sendMouse(ok.get(), QEvent::MouseButtonPress, ok->rect().center(), Qt::LeftButton);
    // The point is in the button's own coordinates, so (-5, -5) lies above and to the left of it.
    skin::sendMouse(ok.get(), QEvent::MouseButtonRelease, QPoint(-5, -5), Qt::NoButton);
    EXPECT_EQ(handled.size(), 2u);
}

TEST_F(SkinnedButtonTest, GivenTextWinsAndLongTextIsCut)
{
    addButton(kOk, QStringLiteral("OK"), QRect(0, 0, 60, 20));
    addButton(kCancel, QString(300, QLatin1Char('x')), QRect(0, 30, 60, 20));
    // The returned owner is a temporary that lives to the end of the statement, so the text is
    // read before the button is destroyed.
    EXPECT_EQ(ReplaceDialogButton(&m_dialog, kOk, QStringLiteral("Send"), m_chain)->text(),
              QStringLiteral("Send"));
    // An empty text argument means the original's own text, here 300 characters, of which 259 are
    // kept.
    EXPECT_EQ(ReplaceDialogButton(&m_dialog, kCancel, QString(), m_chain)->text().size(), 259);
}

TEST_F(SkinnedButtonTest, MissingControlLeavesTheDialogUntouched)
{
    QPushButton* original = addButton(kOk, QStringLiteral("OK"), QRect(0, 0, 60, 20));
    // Counting the children also catches a replacement that was created and then left behind in
    // the dialog.
    const auto childrenBefore = m_dialog.children().size();
    EXPECT_EQ(ReplaceDialogButton(&m_dialog, kCancel, QString(), m_chain), nullptr);
    EXPECT_EQ(ReplaceDialogButton(nullptr, kOk, QString(), m_chain), nullptr);
    EXPECT_EQ(m_dialog.children().size(), childrenBefore);
    EXPECT_FALSE(original->isHidden());
}

TEST_F(SkinnedButtonTest, FailingCreateStillGivesTheButton)
{
    // There is no parent to place the button in, yet the result is an object. ReplaceDialogButton
    // differs: it returns null when the dialog or the control is missing.
    const auto button = CreateSkinnedButton(nullptr, QRect(0, 0, 80, 5), kOk, "OK", m_chain);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), nullptr);
}

TEST_F(SkinnedButtonTest, SkinnedDialogScreenshotsBothDirections)
{
    const struct {
        const char* file;
        bool rightToLeft;
    } rows[] = {{"skinned-dialog.png", false}, {"skinned-dialog-rtl.png", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const DialogTemplate ltr = sendTemplate();
        // The frame takes its direction from the template too, so one argument decides both the
        // layout and the side of the band.
        SkinnedDialog dialog(m_chain, row.rightToLeft ? ltr.mirrored() : ltr);
        QWidget* ok = DialogBuilder::control(dialog, kOk);
        ASSERT_NE(ok, nullptr);
        // Position and width are noted before GrowWindow, as the expectations below are offsets
        // from the layout the builder made.
        const QRect built = ok->geometry();
        const int builtWidth = dialog.width();

        CDlgFrame& frame = dialog.frame();
        frame.GrowWindow(&dialog);
        for (int id : {10, kOk, kCancel})
            frame.MoveDlgItem(&dialog, id, 1, 1);
        // Right to left the controls keep their place from the left: the band grew the right side.
        const int shift = row.rightToLeft ? 0 : frame.leftThickness();
        EXPECT_EQ(ok->pos(), built.topLeft() + QPoint(shift, frame.topThickness()));
        EXPECT_EQ(dialog.width(), builtWidth + frame.leftThickness());
        // Declared after the dialog, so the buttons are destroyed first and take themselves off
        // its child list. In the other order the dialog would delete them as children and the
        // owners would delete them again.
        std::vector<std::unique_ptr<CKBitmapButton>> buttons;
        for (int id : {kOk, kCancel})
            buttons.push_back(ReplaceDialogButton(&dialog, id, QString(), m_chain));
        // The original keeps its position after being replaced, so it can still serve as the
        // reference.
        EXPECT_EQ(buttons[0]->pos(), ok->pos());

        const QImage shot = dialog.grab().toImage();
        EXPECT_TRUE(shot.save(testsupport::outputPath(QStringLiteral("composer/controls/") + QLatin1String(row.file))));
        // The band lies along the leading edge; the far edge shows the dialog's colour.
        const int bandX = row.rightToLeft ? shot.width() - 1 : 0;
        const int farX = row.rightToLeft ? 0 : shot.width() - 1;
        const int middle = shot.height() / 2;
        // The dialog's own colour has a blue of 246, so a value below 200 can only come from the
        // band.
        EXPECT_LT(qBlue(shot.pixel(bandX, middle)), 200) << "band colour at the leading edge";
        // The mask drops the alpha byte and leaves just the colour to compare.
        EXPECT_EQ(shot.pixel(farX, middle) & 0xFFFFFF, CKBitmapUtil::toRgb(kDialogColour) & 0xFFFFFF);
    }
}

TEST_F(SkinnedButtonTest, TopLeftCornerContinuesBothBands)
{
    DialogTemplate empty = sendTemplate();
    // Without controls nothing covers the pixels along the seams.
    empty.controls.clear();
    SkinnedDialog dialog(m_chain, empty);
    const CDlgFrame& frame = dialog.frame();
    const int cornerWidth = frame.piece(CDlgFrame::TopLeft).GetBitmapWidth();
    const int cornerHeight = frame.piece(CDlgFrame::TopLeft).GetBitmapHeight();
    // The corner piece must be wider than the left band; only then does column cornerWidth lie in
    // the top edge, clear of the left band.
    ASSERT_GT(cornerWidth, frame.leftThickness());
    const QImage shot = dialog.grab().toImage();
    constexpr int kSmoothStep = 16; // what one row of the band's own gradient may change
    // Compares the corner's last column with the first column beyond it, row by row, so a visible
    // seam fails at the row where it occurs.
    for (int y = 0; y < cornerHeight; ++y)
        EXPECT_LE(channelStep(shot.pixel(cornerWidth - 1, y), shot.pixel(cornerWidth, y)), kSmoothStep)
            << "into the top edge at row " << y;
    for (int x = 0; x < frame.leftThickness(); ++x)
        EXPECT_LE(channelStep(shot.pixel(x, cornerHeight - 1), shot.pixel(x, cornerHeight)), kSmoothStep)
            << "into the left band at column " << x;
    EXPECT_LE(channelStep(shot.pixel(0, 0), shot.pixel(cornerWidth, 0)), 8) << "as solid as the band at the top";
    // The corner's inner end must be nearly as light as the dialog, whose blue is 246.
    EXPECT_GT(qBlue(shot.pixel(cornerWidth - 1, cornerHeight - 1)), 200) << "light where both bands fade";
}
