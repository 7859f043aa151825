// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/ContactBook.h"
#include "platform/suite/RecipientText.h"
#include "platform/suite/SearchEngineControl.h"
#include "tests/support/TestPaths.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

using recipients::AddressKind;

// Tests recipient entry from plain text handling up to the visible control. Splitting and
// classifying addresses are checked as tables, and then the control is driven on a shown window
// with a small contact file. The control tests either set a field's text at once or type it key by
// key, because contact suggestions follow the typing. What the control makes of the text is read
// back through its recipients, the offered addresses, the text formats and its height.
TEST(RecipientText, SplitsOnBothSeparatorsTrimsAndDropsEmpties)
{
    // Comma and semicolon separate alike, and blank parts vanish, so " ; , " gives no address at
    // all. Spaces inside an address stay: "+358 40 1234" is still one entry.
    const struct {
        const char* text;
        QStringList addresses;
    } rows[] = {
        {"a", {"a"}},
        {"a;b", {"a", "b"}},
        {"a;b;", {"a", "b"}},
        {";;c;", {"c"}},
        {" +358 40 1234 , bob@example.com ;", {"+358 40 1234", "bob@example.com"}},
        {" ; , ", {}},
        {"", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(recipients::split(QString::fromUtf8(row.text)), row.addresses);
    }
}

TEST(RecipientText, TellsPhoneNumbersAndEmailAddressesFromTheRest)
{
    // Spaces, hyphens and brackets may stand between digits. Two digits are too few and three are
    // enough, while 21 are too many. A mail address needs exactly one @, no inner space and a
    // dotted domain without an empty part; spaces around the address are ignored.
    const struct {
        const char* address;
        AddressKind kind;
    } rows[] = {
        {"+358401234567", AddressKind::PhoneNumber},
        {"040 123-45 (67)", AddressKind::PhoneNumber},
        {"112", AddressKind::PhoneNumber},
        {"12", AddressKind::Invalid},
        {"+123456789012345678901", AddressKind::Invalid},
        {"++358", AddressKind::Invalid},
        {"bob@example.com", AddressKind::Email},
        {" ann.lee+mms@mail.example.org ", AddressKind::Email},
        {"bob@localhost", AddressKind::Invalid},
        {"bob@@example.com", AddressKind::Invalid},
        {"bob example@x.org", AddressKind::Invalid},
        {"bob@exa..mple.com", AddressKind::Invalid},
        {"Bob", AddressKind::Invalid},
        {"", AddressKind::Invalid},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.address);
        EXPECT_EQ(recipients::classify(QString::fromUtf8(row.address)), row.kind);
    }
}

// The fixture is itself the control's notification target, so resize calls can be counted
// directly.
class RecipientControlTest : public ::testing::Test, public ISearchEngineNotify {
protected:
    RecipientControlTest()
    {
        QFile file(m_dir.filePath(QStringLiteral("contacts")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Three of these lines are usable contacts: the comment, the line without a tab and the
        // one with an empty address are skipped.
        file.write("# name\taddress\n"
                   "Anna Berg\t+358401111111\n"
                   "Annika Lund\tannika@example.com\n"
                   "no tab here\n"
                   "Empty\t\n"
                   "Bob Stone\tbob@example.com\n");
        file.close();
        m_control = new CSearchEngineControl(ContactBook::load(file.fileName()));
        m_host.resize(640, 200);
        EXPECT_EQ(m_control->Create(&m_host, QRect(12, 0, 616, 200), 118, 2), 0);
        m_control->RegisterNotifyIF(this);
        m_control->setFormalValidityChecking(true);
        m_control->setHighlighting(true);
        m_control->SetThreeDimLook(true);
        m_control->SetRecipientMode(1, CSearchEngineControl::ModeCc);
        m_host.show();
        m_host.activateWindow();
        // Keyboard focus needs an active window. Without this wait, the popup and focus checks
        // could fail at random.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_host));
    }

    void OnSearchControlResize() override { ++m_resizes; }

    // Sends single key events instead of setting the text, so the control sees each character
    // arrive. A second call goes on at the cursor: "an" followed by "n" makes "ann".
    void type(int field, const QString& text)
    {
        QPlainTextEdit* edit = m_control->editBox(field);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

    QTemporaryDir m_dir;
    QWidget m_host;
    CSearchEngineControl* m_control = nullptr;
    int m_resizes = 0;
};

TEST_F(RecipientControlTest, ContactBookSkipsLinesWithoutTabOrAddress)
{
    const ContactBook book = ContactBook::load(m_dir.filePath(QStringLiteral("contacts")));
    ASSERT_EQ(book.contacts().size(), 3u);
    // Case does not matter: "ANN" finds Anna Berg and Annika Lund. The second argument caps the
    // result, so a limit of 1 returns one of the two.
    EXPECT_EQ(book.search(QStringLiteral("ANN"), 50).size(), 2u);
    EXPECT_EQ(book.search(QStringLiteral("ann"), 1).size(), 1u) << "the result limit was not kept";
    EXPECT_TRUE(ContactBook::load(m_dir.filePath(QStringLiteral("missing"))).contacts().empty());
}

TEST_F(RecipientControlTest, RecipientsEndEachWithASemicolon)
{
    // The same two addresses come back in two forms: GetText joins them with "; " and no end mark,
    // while GetRecipients puts a bare semicolon after each, the last included. The doubled
    // separator adds nothing to either.
    m_control->SetText(0, QStringLiteral("+358401234567, bob@example.com;;"));
    EXPECT_EQ(m_control->GetText(0), QStringLiteral("+358401234567; bob@example.com"));
    EXPECT_EQ(m_control->GetRecipients(0), QStringLiteral("+358401234567;bob@example.com;"));
    EXPECT_EQ(m_control->GetRecipients(1), QString());
    EXPECT_EQ(m_control->GetRecipients(2), QString()) << "a field that is not there has no text";
}

TEST_F(RecipientControlTest, ContactsAreOfferedFromTheSearchLimitOn)
{
    // The search looks at the entry being typed, not the whole field: the finished number before
    // the semicolon is long enough to search but offers nothing.
    type(0, QStringLiteral("+3584000; an"));
    EXPECT_FALSE(m_control->completer()->popup()->isVisible()) << "two characters must not search";
    type(0, QStringLiteral("n"));
    EXPECT_EQ(m_control->offeredAddresses(),
              QStringList({QStringLiteral("+358401111111"), QStringLiteral("annika@example.com")}));
    ASSERT_TRUE(m_control->completer()->popup()->isVisible());
    const QModelIndex second = m_control->completer()->completionModel()->index(1, 0);
    emit m_control->completer()->activated(second);
    EXPECT_EQ(m_control->GetRecipients(0), QStringLiteral("+3584000;annika@example.com;"));
    EXPECT_FALSE(m_control->completer()->popup()->isVisible());
}

TEST_F(RecipientControlTest, ButtonOffersEveryContact)
{
    // The button ignores the search limit: field 1 is empty, yet all three contacts are offered.
    m_control->SendMessageToEditBox(1, CSearchEngineControl::kPressButton);
    EXPECT_EQ(m_control->offeredAddresses().size(), 3);
    EXPECT_TRUE(m_control->editBox(1)->hasFocus());
}

TEST_F(RecipientControlTest, InvalidAddressesAreMarkedValidOnesAreNot)
{
    m_control->SetText(0, QStringLiteral("bob@example.com; Bob; +35840123"));
    const QTextBlock block = m_control->editBox(0)->document()->firstBlock();
    const QString text = block.text();
    // Finds the format range covering the first character of the word; ranges include their start
    // and exclude their end. The search is case-sensitive, so "Bob;" is found at 17 and not at the
    // "bob@" at 0. Text without a covering range counts as not underlined.
    const auto underlined = [&](const QString& word) {
        const int at = int(text.indexOf(word));
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (range.start <= at && at < range.start + range.length)
                return range.format.underlineStyle() == QTextCharFormat::WaveUnderline;
        return false;
    };
    EXPECT_TRUE(underlined(QStringLiteral("Bob;")));
    EXPECT_FALSE(underlined(QStringLiteral("bob@")));
    EXPECT_FALSE(underlined(QStringLiteral("+358")));
    m_control->setHighlighting(false);
    EXPECT_TRUE(m_control->editBox(0)->document()->firstBlock().layout()->formats().isEmpty());
}

TEST_F(RecipientControlTest, FieldsGrowUpToTheLineLimitAndTellTheHost)
{
    const int oneLine = m_control->height();
    // Setting up and showing the control may already have sent notifications, so counting starts
    // afresh.
    m_resizes = 0;
    // Twelve addresses already fill the three lines allowed, which is why eighty give the same
    // height. Clearing the text must shrink the field back to one line.
    m_control->SetText(0, QStringLiteral("+358401234567;").repeated(12));
    const int grown = m_control->height();
    EXPECT_GT(grown, oneLine);
    EXPECT_GE(m_resizes, 1);
    m_control->SetText(0, QStringLiteral("+358401234567;").repeated(80));
    EXPECT_EQ(m_control->height(), grown) << "three lines at most, then the field scrolls";
    m_control->SetText(0, QString());
    EXPECT_EQ(m_control->height(), oneLine);

    // Mixes well-formed and malformed entries over both fields so that the picture shows the
    // marking.
    m_control->SetText(0, QStringLiteral("+358401234567; bob@example.com; Bob; ann@"));
    m_control->SetText(1, QStringLiteral("annika@example.com"));
    EXPECT_TRUE(m_host.grab().save(testsupport::outputPath(QStringLiteral("suite/recipient-control.png"))));
}

} // namespace
