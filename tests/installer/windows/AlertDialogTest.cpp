// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/Configuration.h"
#include "installer/config/InstallerObjects.h"
#include "installer/config/TextFormat.h"
#include "installer/windows/AlertDlg.h"
#include "installer/windows/ComboBox.h"
#include "installer/windows/LangDlg.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/WindowMessage.h"
#include "tests/installer/config/ConfigurationText.h"
#include "tests/installer/windows/DialogDriver.h"
#include "tests/installer/windows/ShippedSkin.h"
#include "tests/support/TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Answer buttons of a dialog (Close left out), left to right as the user sees them.
std::vector<QAbstractButton*> answerButtons(QWidget* dialog)
{
    std::vector<QAbstractButton*> buttons;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (ControlIdOf(button) != SkinDialog::kCloseId)
            buttons.push_back(button);
    // findChildren gives no promise about screen order, so the buttons are sorted by x. The
    // right-to-left test relies on this: there the ids come out as 7, 6.
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    return buttons;
}

std::vector<int> idsOf(const std::vector<QAbstractButton*>& buttons)
{
    std::vector<int> ids;
    for (const QAbstractButton* button : buttons)
        ids.push_back(ControlIdOf(button));
    return ids;
}

// Gives null when no button has the id, so callers that click at once must ask for a button the
// dialog really shows.
QAbstractButton* buttonWithId(QWidget* dialog, int controlId)
{
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (ControlIdOf(button) == controlId)
            return button;
    return nullptr;
}

// The event goes straight to the target, whatever has the focus, and is handled before this
// returns. No release follows, so the dialogs must act on the press.
void pressKey(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// The owner-drawn combo box of a language dialog.
KComboBox* comboOf(QWidget* dialog)
{
    QWidget* window = dialog->findChild<QWidget*>(QStringLiteral("KComboBoxClass"));
    // The cast gives null for a window object of another type, which the callers can test for.
    return dynamic_cast<KComboBox*>(FindWindowObject(window));
}

// Opens the combo box's list with a click and clicks the row; the reports the list queued
// reach the dialog before this returns.
void pickLanguage(QWidget* dialog, int row)
{
    KComboBox* combo = comboOf(dialog);
    ASSERT_NE(combo, nullptr);
    windowstest::Click(combo->GetHandle(), QPoint(20, 10));
    KListBox& list = combo->List();
    ASSERT_TRUE(list.GetHandle() && list.GetHandle()->isVisible()) << "the click did not open the list";
    // The row must be scrolled into view before TopRow is read, since the click position counts
    // from the top row shown.
    list.EnsureVisible(row);
    // One kRowHeight is added per row below the top one. Row 3 with row 1 on top is clicked at y =
    // 10 + 2 * kRowHeight.
    windowstest::Click(list.GetHandle(), QPoint(20, 3 + (row - list.TopRow()) * KListBox::kRowHeight + 7));
    QCoreApplication::sendPostedEvents();
}

// These must equal the object names of the dialog windows, because WhileOpen and OpenWindow find a
// window by that name.
const QString kAlertClass = QStringLiteral("KAlertDlgClass");
const QString kLangClass = QStringLiteral("KLangDlgClass");

// Loads the shipped skin and the English texts and shows an owner window of known place and size.
// The tooltip test needs the English words, and the centring test counts from the owner's 100, 100
// and 607 x 489.
class AlertDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_skin.isReady());
        ASSERT_EQ(m_skin.resources().LoadLanguage(LanguageFileName(QStringLiteral("eng-us"))), ResourceResult::Ok);
        m_owner.setGeometry(100, 100, 607, 489);
        m_owner.show();
    }
    // The flag is global, so it is cleared after each test, even one that stopped at a failed
    // assertion. Otherwise the next dialog would open mirrored.
    void TearDown() override { g_bLayoutRTL = false; }

    // DoModal blocks until the dialog ends, so act runs from inside its loop and is expected to
    // end it. The result is the id DoModal answered with.
    int alert(int type, const std::function<void(QWidget*)>& act, const QString& text = QStringLiteral("Continue?"))
    {
        return windowstest::WhileOpen(kAlertClass, [&] { return m_alert.DoModal(&m_owner, text, QStringLiteral("Zintro"), type); },
                         act);
    }

    // Declared first and so destroyed last: the owner and the alert are gone before the skin is.
    windowstest::ShippedSkin m_skin;
    QWidget m_owner;
    CAlertDlg m_alert;
};

TEST_F(AlertDialogs, EachTypeShowsItsButtonsAndAnswersWithTheirIds)
{
    struct Row {
        int type;
        std::vector<int> ids;
    };
    const Row rows[] = {
        {0, {1}},         {1, {6, 2}},      {2, {3, 4, 5}}, {3, {6, 7, 2}}, {4, {6, 7}},
        {5, {4, 2}},      {6, {2, 10, 11}}, {7, {}},        {15, {}},
        {0x34, {6, 7}}, // only the low four bits choose the buttons
    };
    for (const Row& row : rows) {
        // A click ends the dialog, so it is opened once for each of its buttons; type 3 runs three
        // times.
        for (std::size_t answer = 0; answer < row.ids.size(); ++answer) {
            SCOPED_TRACE(testing::Message() << "type " << row.type << ", button " << answer);
            std::vector<int> shown;
            const int result = alert(row.type, [&](QWidget* dialog) {
                const auto buttons = answerButtons(dialog);
                // The ids are taken before the click, while the dialog is surely still open.
                shown = idsOf(buttons);
                buttons.at(answer)->click();
            });
            EXPECT_EQ(shown, row.ids);
            EXPECT_EQ(result, row.ids[answer]);
        }
        // Types without answer buttons (7 and 15) never enter the loop above. Close is their only
        // button, and its id is the answer.
        if (row.ids.empty()) {
            SCOPED_TRACE(testing::Message() << "type " << row.type);
            // Starts at a value that cannot pass, so a 0 afterwards proves that the callback ran
            // and counted.
            std::size_t count = 99;
            const int result = alert(row.type, [&](QWidget* dialog) {
                count = answerButtons(dialog).size();
                buttonWithId(dialog, SkinDialog::kCloseId)->click();
            });
            EXPECT_EQ(count, 0u);
            EXPECT_EQ(result, SkinDialog::kCloseId);
        }
    }
}

TEST_F(AlertDialogs, ButtonsCarryTheirTextsAsTooltips)
{
    QStringList tips;
    alert(3, [&](QWidget* dialog) {
        for (QAbstractButton* button : answerButtons(dialog))
            tips << button->toolTip();
        // answerButtons leaves Close out, so its tooltip is added by hand and comes last in the
        // expected list.
        tips << buttonWithId(dialog, SkinDialog::kCloseId)->toolTip();
        pressKey(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(tips, (QStringList{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel"),
                                 QStringLiteral("Close")}));
}

TEST_F(AlertDialogs, KeysAndCloseEndTheDialog)
{
    // Enter answers 1 even where no button has that id: callers testing for Yes (6) see No.
    EXPECT_EQ(alert(4, [](QWidget* dialog) { pressKey(answerButtons(dialog).front(), Qt::Key_Return); }), 1);
    // Escape answers 2 whatever button it is sent to; here the key goes to the first button, 6.
    EXPECT_EQ(alert(1, [](QWidget* dialog) { pressKey(answerButtons(dialog).front(), Qt::Key_Escape); }), 2);
    EXPECT_EQ(alert(1, [](QWidget* dialog) { buttonWithId(dialog, SkinDialog::kCloseId)->click(); }), 103);
    // Type 7 has no answer button to take the key, so it is sent to the dialog. Key_Enter is the
    // one on the keypad, Key_Return the main one.
    EXPECT_EQ(alert(7, [](QWidget* dialog) { pressKey(dialog, Qt::Key_Enter); }), 1);

    bool stayedOpen = false;
    const int result = alert(0, [&](QWidget* dialog) {
        // A close event starts out accepted, so isAccepted() turns false only if the dialog
        // refused it.
        QCloseEvent close;
        QApplication::sendEvent(dialog, &close);
        // sendEvent returns after the event was handled, so the window can be checked at once. The
        // alert then still has to be ended by its own button.
        stayedOpen = !close.isAccepted() && windowstest::OpenWindow(kAlertClass) == dialog;
        answerButtons(dialog).front()->click();
    });
    EXPECT_TRUE(stayedOpen) << "the window system closed the alert";
    EXPECT_EQ(result, 1);
}

TEST_F(AlertDialogs, DisablesOnlyItsParentWhileOpen)
{
    // Both values start as the opposite of what is expected, so the test fails if the callback
    // never runs.
    bool ownerEnabled = true;
    bool dialogEnabled = false;
    alert(0, [&](QWidget* dialog) {
        // The state is sampled inside the modal loop; after DoModal the owner is enabled again.
        ownerEnabled = m_owner.isEnabled();
        dialogEnabled = dialog->isEnabled();
        answerButtons(dialog).front()->click();
    });
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(dialogEnabled);
    EXPECT_TRUE(m_owner.isEnabled()) << "the parent stayed disabled after the alert";
    EXPECT_EQ(windowstest::OpenWindow(kAlertClass), nullptr) << "the alert window outlived DoModal";
}

TEST_F(AlertDialogs, SizeFollowsTheTextAndCentresOverTheParent)
{
    QRect oneLine;
    alert(0, [&](QWidget* dialog) {
        oneLine = dialog->geometry();
        pressKey(dialog, Qt::Key_Escape);
    });
    // The height is measured with the font the expectation is built on, so the test does not
    // depend on the fonts of the machine.
    const int lineHeight = QFontMetrics(InstallerFont(15, false)).height();
    EXPECT_EQ(oneLine.size(), QSize(368, 51 + lineHeight + 90));
    // With whole-number division this is 100 + 239 / 2 = 219.
    EXPECT_EQ(oneLine.x(), 100 + (607 - 368) / 2);
    EXPECT_EQ(oneLine.y(), 100 + (489 - oneLine.height()) / 2);

    QRect longText;
    alert(
        0,
        [&](QWidget* dialog) {
            longText = dialog->geometry();
            pressKey(dialog, Qt::Key_Escape);
        },
        QStringLiteral("The installation could not be completed because a file was in use. ").repeated(4));
    EXPECT_EQ(longText.width(), 368);
    // The width is fixed, so longer text must wrap. Four repeats of the sentence have to add more
    // than two lines.
    EXPECT_GT(longText.height(), oneLine.height() + 2 * lineHeight);
}

TEST_F(AlertDialogs, ButtonRowsAndRightToLeftLayout)
{
    struct Row {
        int type;
        // The button width comes from the running dialog, so the expected positions are given as a
        // function of it.
        std::function<std::vector<int>(int w)> xs;
    };
    // The buttons stand 13 pixels apart in a dialog 368 wide. With w = 80, type 0 gives x = 144,
    // type 4 gives 97 and 190, and type 3 gives 51, 144 and 237; 51 + 80 + 13 is 144 again.
    const Row rows[] = {
        {0, [](int w) { return std::vector<int>{(368 - w) / 2}; }},
        {4, [](int w) { return std::vector<int>{(355 - 2 * w) / 2, 190}; }},
        {3, [](int w) { return std::vector<int>{(342 - 3 * w) / 2, (368 - w) / 2, (w + 368) / 2 + 13}; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type);
        std::vector<int> xs;
        int w = 0;
        int bottomGap = 0;
        alert(row.type, [&](QWidget* dialog) {
            for (QAbstractButton* button : answerButtons(dialog)) {
                xs.push_back(button->x());
                w = button->width();
                // QRect::bottom() is the last row inside the button, one less than y + height,
                // hence the further - 1. A button ending at row 83 of a dialog 100 high leaves 16
                // rows.
                bottomGap = dialog->height() - button->geometry().bottom() - 1;
            }
            pressKey(dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(xs, row.xs(w));
        EXPECT_EQ(bottomGap, 16);
    }

    // Must be set before the dialog is opened; TearDown clears it.
    g_bLayoutRTL = true;
    QPoint closeAt;
    std::vector<int> rightToLeft;
    int w = 0;
    alert(4, [&](QWidget* dialog) {
        closeAt = buttonWithId(dialog, SkinDialog::kCloseId)->pos();
        for (QAbstractButton* button : answerButtons(dialog)) {
            rightToLeft.push_back(ControlIdOf(button));
            w = button->width();
        }
        const QImage shot = dialog->grab().toImage();
        shot.save(testsupport::outputPath(QStringLiteral("installer/windows/alert-rtl.png")));
        pressKey(dialog, Qt::Key_Escape);
    });
    EXPECT_LT(closeAt.x(), 368 / 2) << "Close did not move to the left";
    // The buttons are sorted by x, so 7 before 6 means that Yes stands to the right of No.
    EXPECT_EQ(rightToLeft, (std::vector<int>{7, 6})) << "Yes is not the rightmost button";
    EXPECT_GT(w, 0);
}

TEST_F(AlertDialogs, DraggedByItsTitleBarOnly)
{
    QPoint moved;
    QPoint notMoved;
    alert(0, [&](QWidget* dialog) {
        // Plays a whole drag of 40, 20 and returns how far the window moved, so the second drag
        // does not depend on where the first one left it.
        const auto drag = [&](QPoint from) {
            const QPoint start = dialog->pos();
            // Taken once before the drag. The window moves under the pointer, so only the global
            // position is a steady base for the move event.
            const QPoint global = dialog->mapToGlobal(from);
            QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(dialog, &press);
            // A move has no button that caused it, so the left button appears only in the set of
            // held ones.
            QMouseEvent move(QEvent::MouseMove, from + QPoint(40, 20), global + QPoint(40, 20), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(dialog, &move);
            // The release is reported at the starting point, and the offset is read after it: the
            // dialog must keep the place the move gave it.
            QMouseEvent release(QEvent::MouseButtonRelease, from, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(dialog, &release);
            return dialog->pos() - start;
        };
        // At x = 200 a press at y = 20 must take hold of the window, while one at y = 40 already
        // lies below the title bar.
        moved = drag(QPoint(200, 20));
        notMoved = drag(QPoint(200, 40));
        pressKey(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(moved, QPoint(40, 20));
    EXPECT_EQ(notMoved, QPoint(0, 0));
}

TEST_F(AlertDialogs, Screenshot)
{
    QImage shot;
    alert(
        3,
        [&](QWidget* dialog) {
            shot = dialog->grab().toImage();
            pressKey(dialog, Qt::Key_Escape);
        },
        QStringLiteral("Setup found an older version of Zintro. Do you want to remove it before you continue?"));
    // The image stays null if the callback never ran, and the pixel checks below need a real one.
    ASSERT_FALSE(shot.isNull());
    shot.save(testsupport::outputPath(QStringLiteral("installer/windows/alert.png")));
    // The title bar comes from the blue upper frame piece, the text area from the light middle.
    EXPECT_GT(shot.pixelColor(200, 15).blue(), 100) << "no frame top";
    EXPECT_GT(shot.pixelColor(200, 45).lightness(), 150) << "no frame middle";
}

TEST(AlertDialogWithoutResources, StillRunsAndAnswers)
{
    // Takes the resources away, so the dialog has no skin or language texts to draw on. It also
    // runs without an owner here.
    SetResources(nullptr);
    CAlertDlg alert;
    const int result = windowstest::WhileOpen(
        kAlertClass, [&] { return alert.DoModal(nullptr, QStringLiteral("No skin"), QStringLiteral("T"), 1); },
        [](QWidget* dialog) { answerButtons(dialog).front()->click(); });
    // Type 1 shows the ids 6 and 2, so its first button answers 6.
    EXPECT_EQ(result, 6);
}

// Languages of a configuration: German, English (US), Hebrew and a code without a name.
std::unique_ptr<CConfiguration> configured(const char* languages)
{
    return configtest::parsedConfiguration(QString::fromUtf8(languages));
}

// Takes over the skin, the owner and the reset of the layout flag from the alert tests.
class LanguageDialog : public AlertDialogs {
protected:
    // The dialog belongs to the caller, so its choice can still be read after the window has
    // closed.
    int choose(CLangDlg& dialog, const std::function<void(QWidget*)>& act)
    {
        return windowstest::WhileOpen(
            kLangClass,
            [&] { return dialog.DoModal(&m_owner, QStringLiteral("Select the language:"), QStringLiteral("Zintro")); },
            act);
    }
    // The dialogs get a plain pointer to this object. As a member of the fixture it outlives each
    // dialog made in a test body.
    std::unique_ptr<CConfiguration> m_configuration =
        configured("[GENERAL]\nLanguages=1031,1033,1037,9999\n");
};

TEST_F(LanguageDialog, ListsTheConfiguredLanguagesInOrder)
{
    CLangDlg dialog(m_configuration.get(), 1033, false);
    QStringList items;
    std::vector<std::uint32_t> data;
    choose(dialog, [&](QWidget* window) {
        KComboBox* combo = comboOf(window);
        for (int i = 0; combo && i < combo->List().Count(); ++i) {
            QString text;
            int lcid = 0;
            // Each row is read by selecting it and asking the combo box for its selection, which
            // gives the shown text together with the code. Without a combo box the loop is skipped
            // and the comparisons below fail.
            combo->List().SelectItem(i);
            combo->GetSelection(&text, &lcid);
            items << text;
            data.push_back(static_cast<std::uint32_t>(lcid));
        }
        pressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(items, (QStringList{QStringLiteral("German"), QStringLiteral("English (US)"), QStringLiteral("Hebrew"),
                                  QStringLiteral("9999")}));
    EXPECT_EQ(data, (std::vector<std::uint32_t>{1031, 1033, 1037, 9999}));
}

TEST_F(LanguageDialog, ReturnsTheChoice)
{
    struct Row {
        const char* name;
        std::uint32_t current;
        int pick; // -1: leave the list alone
        // Ends the dialog, after the pick if there is one.
        std::function<void(QWidget*)> end;
        int result;
        std::uint32_t lcid;
        QString language;
    };
    const auto ok = [](QWidget* w) { buttonWithId(w, 1)->click(); };
    // The codes are listed as 1031, 1033, 1037, 9999. 2057 is not among them, so the first row,
    // German, is chosen; pick 3 is the last row, 9999. Cancel and Close change only the result:
    // the current language can still be read.
    const Row rows[] = {
        {"current preselected", 1037, -1, ok, 1, 1037, QStringLiteral("Hebrew")},
        {"unknown current gives the first", 2057, -1, ok, 1, 1031, QStringLiteral("German")},
        {"user picks", 1033, 3, [](QWidget* w) { pressKey(w, Qt::Key_Return); }, 1, 9999, QStringLiteral("9999")},
        {"user picks with the keys", 1033, -1,
         [](QWidget* w) {
             KComboBox* combo = comboOf(w);
             pressKey(combo->GetHandle(), Qt::Key_Down); // opens the list
             // The first Down only opened the list. This one moves from the preselected 1033 to
             // the next row, 1037.
             pressKey(combo->List().GetHandle(), Qt::Key_Down);
             pressKey(combo->List().GetHandle(), Qt::Key_Return);
             // The list reports its choice by a queued message. It must reach the dialog before
             // Return ends it, or the old language would be returned.
             QCoreApplication::sendPostedEvents();
             pressKey(w, Qt::Key_Return);
         },
         1, 1037, QStringLiteral("Hebrew")},
        {"cancel", 1033, -1, [](QWidget* w) { buttonWithId(w, 2)->click(); }, 2, 1033, QStringLiteral("English (US)")},
        {"close", 1033, -1, [](QWidget* w) { buttonWithId(w, 103)->click(); }, 103, 1033,
         QStringLiteral("English (US)")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CLangDlg dialog(m_configuration.get(), row.current, false);
        const int result = choose(dialog, [&](QWidget* window) {
            if (row.pick >= 0)
                pickLanguage(window, row.pick);
            row.end(window);
        });
        QString name;
        // 0 is not in the table, so a GetChoice that sets nothing fails the comparison.
        std::uint32_t lcid = 0;
        dialog.GetChoice(name, lcid);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(lcid, row.lcid);
        EXPECT_EQ(name, row.language);
    }
}

TEST_F(LanguageDialog, LanguageNames)
{
    // 1028 and 2052 are 0x0404 and 0x0804: the same language in the low byte, another region above
    // it. The names must therefore be found by the whole number. 1027 has no entry and gives its
    // own digits.
    EXPECT_EQ(CLangDlg::GetLanguageName(1028), QStringLiteral("Chinese (Taiwan)"));
    EXPECT_EQ(CLangDlg::GetLanguageName(2052), QStringLiteral("Chinese (P.R.C)"));
    EXPECT_EQ(CLangDlg::GetLanguageName(3084), QStringLiteral("French (Canada)"));
    EXPECT_EQ(CLangDlg::GetLanguageName(1027), QStringLiteral("1027"));
}

TEST_F(LanguageDialog, LayoutAndScreenshots)
{
    CLangDlg dialog(m_configuration.get(), 1033, false);
    QRect comboAt;
    QSize size;
    int buttonHeight = 0;
    choose(dialog, [&](QWidget* window) {
        comboAt = comboOf(window)->GetHandle()->geometry();
        size = window->size();
        buttonHeight = buttonWithId(window, 1)->height();
        window->grab().toImage().save(testsupport::outputPath(QStringLiteral("installer/windows/language-dialog.png")));
        pressKey(window, Qt::Key_Escape);
    });
    const int lineHeight = QFontMetrics(InstallerFont(15, false)).height();
    // The same frame as the alert, with 160 instead of 90 below the text to make room for the
    // list.
    EXPECT_EQ(size, QSize(368, 51 + lineHeight + 160));
    EXPECT_EQ(comboAt, QRect(72, size.height() - buttonHeight - 86, 224, 22));

    // Right to left in Hebrew, as start-up shows it after the Hebrew language file is loaded.
    ASSERT_EQ(m_skin.resources().LoadLanguage(LanguageFileName(QStringLiteral("heb"))), ResourceResult::Ok);
    // Set after the left-to-right dialog was measured and before the mirrored one is built, so
    // only the second is affected.
    g_bLayoutRTL = true;
    CLangDlg mirrored(m_configuration.get(), 1037, false);
    const QString prompt = FormatText(LanguageText(20165), {QStringLiteral("Zintro")});
    // Called directly because choose() has a fixed English prompt, while this one comes from the
    // Hebrew language file loaded above.
    windowstest::WhileOpen(kLangClass, [&] { return mirrored.DoModal(&m_owner, prompt, QStringLiteral("Zintro")); },
              [&](QWidget* window) {
        comboAt = comboOf(window)->GetHandle()->geometry();
        window->grab().toImage().save(
            testsupport::outputPath(QStringLiteral("installer/windows/language-dialog-rtl.png")));
        pressKey(window, Qt::Key_Escape);
    });
    EXPECT_EQ(comboAt.x(), 368 - 72 - 224) << "the list was not mirrored";
}

} // namespace
