// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/HelpPopup.h"
#include "installer/windows/SkinDialog.h"
#include "tests/installer/windows/ShippedSkin.h"
#include "tests/support/TestPaths.h"

#include <QAbstractButton>
#include <QApplication>

#include <gtest/gtest.h>

namespace {

// A page that records the messages it is posted.
class RecordingPage : public CWindow {
public:
    RecordingPage()
    {
        // The class has to be registered before a window of it can be created.
        RegisterPageClass();
        // The popup positions expected below are counted from this corner at 100, 100.
        CreateWindowObject({QString::fromUtf16(kPageClassName), QStringLiteral("Page"), WindowStyle::Popup, true,
                            false, QRect(100, 100, 607, 489), nullptr, 0});
    }
    bool WindowProc(QEvent* event) override
    {
        // Counts the notice and marks it as handled; other events are passed on with false.
        if (event->type() == static_cast<QEvent::Type>(UM_HELP_CLOSED)) {
            ++closedMessages;
            return true;
        }
        return false;
    }
    int closedMessages = 0;
};

class HelpPopups : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_skin.isReady());
        ASSERT_EQ(m_skin.resources().LoadLanguage(LanguageFileName(QStringLiteral("eng-us"))), ResourceResult::Ok);
    }
    // Declared ahead of the page, so the skin is set up before the page window is created.
    windowstest::ShippedSkin m_skin;
    RecordingPage m_page;
};

TEST_F(HelpPopups, SitsBelowThePageAndFollowsIt)
{
    CHelpPopup popup(&m_page);
    ASSERT_NE(popup.GetHandle(), nullptr);
    EXPECT_TRUE(popup.GetHandle()->isHidden());
    // The popup sits 56 to the right of the page's corner and 273 below it: 100 + 56 = 156 and 100
    // + 273 = 373.
    EXPECT_EQ(popup.GetHandle()->geometry(), QRect(156, 373, 494, 159));
    m_page.Move(300, 50);
    // Takes the new corner of the page, not of the popup: 300 + 56 = 356 and 50 + 273 = 323.
    popup.MoveRelative(300, 50);
    EXPECT_EQ(popup.GetHandle()->pos(), QPoint(356, 323));
}

TEST_F(HelpPopups, OnlyConfiguredLinksAreHit)
{
    CHelpPopup popup(&m_page);
    // The empty first address leaves the user guide without a target, so only the FAQ line may be
    // hit.
    popup.SetLinks(QString(), QStringLiteral("https://example.org/faq"));
    popup.Show();
    const QImage shot = popup.GetHandle()->grab().toImage();
    shot.save(testsupport::outputPath(QStringLiteral("installer/windows/help-popup.png")));

    // The link area is 6 pixels wide per character, starting at x = 40. A text of 10 characters is
    // hit from 40 to 100 and missed at 101.
    const int faqLength = static_cast<int>(LanguageText(20267).size());
    struct Row {
        QPoint at;
        CHelpPopup::Link link;
    };
    const Row rows[] = {
        {{40, 105}, CHelpPopup::Link::Faq},
        {{40 + 6 * faqLength, 125}, CHelpPopup::Link::Faq}, // edges count
        {{41 + 6 * faqLength, 110}, CHelpPopup::Link::None},
        {{39, 110}, CHelpPopup::Link::None},
        {{45, 104}, CHelpPopup::Link::None},
        {{45, 80}, CHelpPopup::Link::None}, // the user guide line has no target
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.at.x() << "," << row.at.y());
        EXPECT_EQ(popup.LinkAt(row.at), row.link);
    }
}

TEST_F(HelpPopups, CloseHidesAndTellsThePage)
{
    CHelpPopup popup(&m_page);
    popup.Show();
    QAbstractButton* close = popup.GetHandle()->findChild<QAbstractButton*>();
    ASSERT_NE(close, nullptr);
    // The centre of the close button lies 18 pixels from the right edge of the 494 wide popup.
    EXPECT_EQ(close->geometry().center().x(), 494 - 18);
    close->click();
    EXPECT_TRUE(popup.GetHandle()->isHidden());
    // The popup hides at once, but its notice to the page is posted and arrives only when events
    // are processed.
    QApplication::processEvents();
    EXPECT_EQ(m_page.closedMessages, 1);
}

} // namespace
