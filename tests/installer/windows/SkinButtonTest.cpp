// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/InstallerObjects.h"
#include "installer/config/SkinImage.h"
#include "installer/windows/RadioButton.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/WindowMessage.h"
#include "tests/installer/windows/ShippedSkin.h"
#include "tests/support/TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <map>

namespace {

// Tests skin buttons and radio buttons on a page that plays the wizard's part. The fixture loads
// the shipped skin and the English language file and then creates the page; tests add buttons to
// it, and the page's WindowProc answers the draw and command messages they send. Chosen images are
// checked by comparing pointers with what the resource manager returns for an id, so these checks
// are about selection, not pixels. The published resources and the right-to-left flag are global,
// so a test that changes one puts it back before it ends.
constexpr std::uint32_t kPageBackground = 729;

// Gives null when no resource manager is published, and also when the lookup leaves the pointer as
// it was, because it starts out null.
CSkinImage* skinImage(std::uint32_t id)
{
    CSkinImage* image = nullptr;
    if (CResourceManager* resources = GetResources())
        resources->GetImage(id, image);
    return image;
}

// A page as the wizard has it: the skin background, buttons it owns, focus driving the
// roll-over state, and clicks recorded.
class TestPage : public CWindow {
public:
    // The page class has to be registered before CreateWindowObject asks for it by name. The
    // default width of 607 is what the mirrored position in the screenshot test is calculated
    // from.
    bool create(const QRect& geometry = {0, 0, 607, 489})
    {
        RegisterPageClass();
        return CreateWindowObject({QString::fromUtf16(kPageClassName), QStringLiteral("Test page"),
                                   WindowStyle::Popup, false, false, geometry, nullptr, 0});
    }

    // Creates the button before it enters the map, so a draw message sent during Create finds no
    // entry and is left unhandled. The returned reference stays good after the move, since only
    // ownership moves and not the button. Using a control id a second time destroys the button
    // that held it, so ids must differ within a test.
    template <class Button>
    Button& add(int controlId)
    {
        auto button = std::make_unique<Button>(this, controlId);
        Button& reference = *button;
        reference.Create();
        m_buttons[controlId] = std::move(button);
        return reference;
    }

    // Returns true for what the page has dealt with: its own painting, commands, and draw messages
    // for a button it knows. Everything else gets false.
    bool WindowProc(QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            QPainter painter(GetHandle());
            if (CSkinImage* background = skinImage(kPageBackground))
                painter.drawImage(QPoint(0, 0), background->GetBitmap(CSkinImage::Picture, 0));
            return true;
        }
        WindowMessage* message = WindowMessage::From(event);
        if (!message)
            return false;
        if (message->Message() == wm::Command) {
            commands.push_back(message->WParam());
            return true;
        }
        if (message->Message() != wm::DrawItem)
            return false;
        // A payload of another type, or none at all, casts to null; the search then counts as not
        // found and the message stays unhandled.
        const auto* item = dynamic_cast<const DrawItem*>(message->Payload());
        const auto found = item ? m_buttons.find(item->controlId) : m_buttons.end();
        if (found == m_buttons.end())
            return false;
        // A focus message draws nothing here, it only changes the state. Losing the focus requests
        // the normal state whatever state the button was in before.
        if (item->action == DrawAction::Focus)
            found->second->SetState(item->focused ? kButtonFocused : kButtonNormal);
        else
            found->second->Paint(*item);
        return true;
    }

    std::vector<quintptr> commands;

private:
    // Keyed by control id, the only thing a draw message says about its button. As a member of the
    // derived class the map is destroyed before the CWindow base, so the buttons go before their
    // parent.
    std::map<int, std::unique_ptr<CSkinButton>> m_buttons;
};

// The skin is declared before the page, so the page and its buttons are destroyed first, while the
// resources are still published. A failed assertion in SetUp keeps the test body from running.
class SkinButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_skin.isReady());
        ASSERT_EQ(m_skin.resources().LoadLanguage(QStringLiteral("Installer_eng-us.txt")), ResourceResult::Ok);
        ASSERT_TRUE(m_page.create());
    }

    windowstest::ShippedSkin m_skin;
    TestPage m_page;
};

} // namespace

TEST_F(SkinButtons, StateChangesFollowTheRules)
{
    CSkinButton& button = m_page.add<CSkinButton>(100);
    button.SetKind(kButtonKindNormal);
    QWidget* window = button.GetHandle();

    // Disabled through Qt, without the button's own state changing. If SetState did any work for
    // the state it already has, it would show by enabling the window again.
    window->setEnabled(false);
    button.SetState(kButtonNormal);
    EXPECT_FALSE(window->isEnabled()) << "requesting the current state must change nothing";
    window->setEnabled(true);

    struct Step {
        int request;
        int current;
        int previous;
        bool enabled;
    };
    // Each row starts from the state the row before it left behind. Restore swaps current and
    // previous: after normal then focused, it gives normal with focused as the previous state.
    // Reordering or removing a row changes what the later rows must expect.
    const Step steps[] = {
        {kButtonFocused, kButtonFocused, kButtonNormal, true},
        {kButtonRestore, kButtonNormal, kButtonFocused, true},
        {kButtonDisabled, kButtonDisabled, kButtonNormal, false},
        {kButtonFocused, kButtonFocused, kButtonDisabled, true},
        {kButtonRestore, kButtonDisabled, kButtonFocused, true}, // restore enables even state 0
        {9, kButtonDisabled, kButtonFocused, true},               // no such state: ignored
        {-1, kButtonDisabled, kButtonFocused, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.request);
        button.SetState(step.request);
        EXPECT_EQ(button.GetState(), step.current);
        EXPECT_EQ(button.GetPreviousState(), step.previous);
        EXPECT_EQ(window->isEnabled(), step.enabled);
    }
}

TEST_F(SkinButtons, StatesPickTheirImagesAndMissingOnesKeepTheLast)
{
    CSkinButton& button = m_page.add<CSkinButton>(101);
    button.SetKind(kButtonKindNormal);
    // The same pointer is expected, not just equal pixels: the button must hold the image the
    // resource manager hands out for that id.
    EXPECT_EQ(button.GetStateImage(), skinImage(710));
    EXPECT_EQ(button.GetHandle()->size(), QSize(48, 36)) << "the kind sizes the button to its image";
    button.SetState(kButtonPressed);
    EXPECT_EQ(button.GetStateImage(), skinImage(709));

    CSkinButton& close = m_page.add<CSkinButton>(103);
    close.SetKind(kButtonKindClose);
    EXPECT_EQ(close.GetHandle()->size(), QSize(19, 18));
    // Both requests must leave the image the close button had after SetKind, 745, in place.
    for (int state : {kButtonDisabled, kButtonDefault}) {
        close.SetState(state);
        EXPECT_EQ(close.GetStateImage(), skinImage(745)) << "state " << state << " has no close image";
    }
    close.SetState(kButtonFocused);
    EXPECT_EQ(close.GetStateImage(), skinImage(747));

    CSkinButton& big = m_page.add<CSkinButton>(104);
    big.SetKind(kButtonKindBig);
    big.SetStateImage(kButtonFocused, 12345); // an id the skin does not list
    big.SetState(kButtonFocused);
    // The unlisted id must not leave the focused button without a picture; image 705 is still
    // expected.
    EXPECT_EQ(big.GetStateImage(), skinImage(705));
}

TEST_F(SkinButtons, TooltipsComeFromTheLanguageFile)
{
    CSkinButton& button = m_page.add<CSkinButton>(102);
    button.SetTextId(20104);
    EXPECT_EQ(button.GetHandle()->toolTip(), QStringLiteral("Cancel"));
    // Goes from an id that has a text to one that has none, so a tooltip that merely stayed as it
    // was would still read Cancel and fail.
    button.SetTextId(29999);
    EXPECT_TRUE(button.GetHandle()->toolTip().isEmpty());
    EXPECT_TRUE(button.GetCaption().isEmpty());
}

TEST_F(SkinButtons, ClicksAndFocusReachTheParent)
{
    CSkinButton& button = m_page.add<CSkinButton>(100);
    button.SetKind(kButtonKindNormal);
    // click() emits its signals before it returns, so the command is already recorded on the next
    // line without running the event loop.
    static_cast<QAbstractButton*>(button.GetHandle())->click();
    EXPECT_EQ(m_page.commands, std::vector<quintptr>{MakeWParam(100, kButtonClicked)});

    // A focus event sent by hand does not give the widget the focus, so the state must not follow
    // the event alone.
    QFocusEvent focusIn(QEvent::FocusIn);
    QCoreApplication::sendEvent(button.GetHandle(), &focusIn);
    EXPECT_EQ(button.GetState(), kButtonNormal) << "the button only has the focus when Qt gives it";
    m_page.Show();
    // Qt gives a widget the focus only inside the active window, so the page is shown and
    // activated before setFocus, and the events are processed before the state is read.
    QApplication::setActiveWindow(m_page.GetHandle());
    button.GetHandle()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(button.GetState(), kButtonFocused);
}

TEST_F(SkinButtons, CenterAtAndRadioButtons)
{
    CSkinButton& button = m_page.add<CSkinButton>(100);
    button.SetKind(kButtonKindBig);
    button.CenterAt(100, 200);
    // The big button is 53 pixels wide and high, and 53 / 2 is 26 in whole numbers, so centring at
    // 100, 200 puts its corner at 74, 174.
    EXPECT_EQ(button.GetHandle()->geometry(), QRect(100 - 26, 200 - 26, 53, 53));

    CRadioButton& radio = m_page.add<CRadioButton>(104);
    EXPECT_EQ(radio.GetHandle()->size(), QSize(18, 18));
    EXPECT_TRUE(radio.IsCheckedRadio());
    EXPECT_EQ(radio.GetStateImage(), skinImage(735));
    // A radio button does not take the disabled state: the request leaves it normal and its window
    // enabled.
    radio.SetState(kButtonDisabled);
    EXPECT_EQ(radio.GetState(), kButtonNormal);
    EXPECT_TRUE(radio.GetHandle()->isEnabled());
    radio.Uncheck();
    EXPECT_EQ(radio.GetStateImage(), skinImage(733));
    EXPECT_EQ(radio.GetHandle()->size(), QSize(18, 18)) << "the unchecked image is drawn centred";
    radio.Check();
    EXPECT_EQ(radio.GetStateImage(), skinImage(735));
}

TEST_F(SkinButtons, WithoutResourcesNothingIsLoadedOrDrawn)
{
    // Withdrawn before the button is created, so creation, kind, icon and state all run with no
    // resource manager at all.
    SetResources(nullptr);
    CSkinButton& button = m_page.add<CSkinButton>(100);
    button.SetKind(kButtonKindNormal);
    button.SetIcon(724);
    button.SetState(kButtonFocused);
    EXPECT_EQ(button.GetStateImage(), nullptr);
    EXPECT_FALSE(button.SetImageId(kPageBackground, true));
    // With no image to take a size from, the button is 20 by 20.
    EXPECT_EQ(button.GetHandle()->size(), QSize(20, 20));
    button.GetHandle()->grab(); // paints nothing of its own, and does not crash
    SetResources(&m_skin.resources());
}

TEST_F(SkinButtons, ScreenshotsOfEveryStateAndAWindow)
{
    const int states[] = {kButtonDisabled, kButtonNormal, kButtonDefault, kButtonPressed, kButtonFocused};
    std::map<int, QImage> shots;
    int x = 60;
    for (int state : states) {
        // The state is part of the control id so that each button gets its own entry in the page's
        // map and all five remain for the window screenshot.
        CSkinButton& button = m_page.add<CSkinButton>(200 + state);
        button.SetKind(kButtonKindNormal);
        button.SetImageId(kPageBackground, true);
        button.SetIcon(724);
        button.SetStateIcon(kButtonDisabled, 792);
        button.SetState(state);
        // Placed after SetKind has given the button its size, since centring depends on it. The
        // centres run 60, 130, 200, 270 and 340.
        button.CenterAt(x, 440);
        x += 70;
        // The grab makes the button paint itself, which goes through the page's WindowProc and
        // back into the button's Paint.
        shots[state] = button.GetHandle()->grab().toImage();
        shots[state].save(testsupport::outputPath(QStringLiteral("installer/windows/skin-button-state-%1.png").arg(state)));
    }
    for (int state : states) {
        if (state != kButtonNormal) {
            EXPECT_NE(shots[state], shots[kButtonNormal]) << "state " << state << " looks like the normal state";
        }
    }

    CSkinButton& big = m_page.add<CSkinButton>(300);
    big.SetKind(kButtonKindBig);
    big.SetImageId(kPageBackground, true);
    big.SetIcon(714);
    big.CenterAt(500, 250);
    CSkinButton& close = m_page.add<CSkinButton>(301);
    close.SetKind(kButtonKindClose);
    close.SetImageId(kPageBackground, true);
    close.Move(580, 8);
    CRadioButton& accept = m_page.add<CRadioButton>(302);
    accept.SetImageId(kPageBackground, true);
    accept.Move(40, 300);
    CRadioButton& decline = m_page.add<CRadioButton>(303);
    decline.SetImageId(kPageBackground, true);
    decline.Uncheck();
    decline.Move(40, 330);

    const QImage window = m_page.GetHandle()->grab().toImage();
    window.save(testsupport::outputPath(QStringLiteral("installer/windows/skinned-window.png")));
    // The close button sits on the blue header: its corners blend into the header, not into black.
    const QColor corner = window.pixelColor(580, 8);
    EXPECT_GT(corner.blue(), 100) << "the button background was not cut from the page skin";

    // The controls are already placed, so ApplyLayout has to run after the flag changes, and once
    // more at the end when it is back.
    g_bLayoutRTL = true;
    m_page.ApplyLayout();
    m_page.GetHandle()->grab().toImage().save(
        testsupport::outputPath(QStringLiteral("installer/windows/skinned-window-rtl.png")));
    g_bLayoutRTL = false;
    // The button is 19 wide at x 580, which leaves 607 - 580 - 19 = 8 pixels to its right;
    // mirrored, those 8 pixels are on its left.
    EXPECT_EQ(close.GetHandle()->x(), 607 - 580 - 19) << "the close button did not move to the left";
    // The logical position stays as the test set it. Only the position on screen is mirrored,
    // which is why a second layout can bring it back.
    EXPECT_EQ(close.LogicalGeometry().topLeft(), QPoint(580, 8));
    m_page.ApplyLayout();
}
