// SPDX-License-Identifier: GPL-3.0-or-later
// The main view in the composer's own main window: its layout in both modes, the fields that the
// update hints fill, the recipients and subject it hands the document, and Open, Save, Save As.
#include "composer/views/TimelineView.h"

#include "composer/app/ShellRegistration.h"
#include "composer/app/ZintroApp.h"
#include "composer/views/Commands.h"
#include "composer/views/MainDocumentTemplate.h"
#include "message/document/MMSController.h"
#include "message/mms/MMSCodec2.h"
#include "message/mms/MMSHeader.h"
#include "message/mms/MultipartContainer.h"
#include "platform/suite/KFileDialog.h"
#include "platform/suite/MessageBox.h"
#include "tests/composer/views/MainFrameFixture.h"
#include "tests/message/mms/SampleMessage.h"
#include "tests/message/mms/TsharkCapture.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The main view's tests start the composer as the main window's do, and wait until its window
// is active, as the fields' focus needs.
class TimelineViewTest : public MainFrameFixture {
protected:
    // Call this first in a test: view() dereferences what the template holds, and the first check
    // here confirms that it is there. A failed ASSERT leaves only this method, not the calling
    // test.
    void start(bool rightToLeft = false)
    {
        MainFrameFixture::start({}, rightToLeft);
        ASSERT_NE(documentTemplate->view(), nullptr);
        documentTemplate->frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(documentTemplate->frame()));
    }
    CTimelineView& view() const { return *documentTemplate->view(); }

    // A received message: From, and To and Cc as given.
    QString receivedMessage(const QString& name, const QStringList& to, const QStringList& cc)
    {
        // The sample header keeps its From, +123, which the tests expect in the From field and as
        // the answer address. Its recipient lists are emptied first so that the file holds just
        // the given ones.
        CMMSHeader header = mmstest::sampleHeader();
        header.ClearTo();
        header.ClearCc();
        header.ClearBcc();
        for (const QString& address : to)
            header.AddTo(address);
        for (const QString& address : cc)
            header.AddCc(address);
        header.SetSubject(QStringLiteral("Holiday"));
        CMultipartContainer parts;
        mmstest::addSampleParts(parts);
        const QString path = files.filePath(name);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this method has to
        // return the path.
        EXPECT_EQ(CMMSCodec2().WriteFile(path, header, parts), CodecResult::Success);
        return path;
    }
};

// A registration that answers as told and records what it is asked to do.
class FakeShell : public ShellRegistration {
public:
    void registerShellVerbs(bool) override {}
    void registerFileAssociation(bool) override {}
    void removeRegistration() override {}
    bool isFileAssociated() const override { return associated; }
    // Does not change associated, so a test sets both the state and the result for each case. The
    // call is recorded whatever the result is.
    int changeFileAssociation(bool associate) override
    {
        calls << (associate ? QStringLiteral("associate") : QStringLiteral("remove"));
        return result;
    }
    void notifyShell() override { calls << QStringLiteral("notify"); }

    bool associated = false;
    int result = 0;
    QStringList calls;
};

TEST_F(TimelineViewTest, ComposingLayoutGivesTheRecipientsFullWidth)
{
    start();
    CTimelineView& v = view();
    EXPECT_FALSE(v.isHeaderMode());
    // One past the last column used, 12 pixels in from the edge. A QRect built from two points
    // includes both corners, hence right - 1 and height - 1 below, while the form with a width
    // takes right - 150 as it is.
    const int right = v.width() - 12;
    const int height = v.recipientControl()->height();
    EXPECT_EQ(v.recipientControl()->geometry(), QRect(QPoint(12, 0), QPoint(right - 1, height - 1)));
    EXPECT_EQ(v.subjectField()->geometry(), QRect(150, height + 16, right - 150, 25));
    // The subject ends at height + 16 + 25 = height + 41, so the area begins 12 pixels below it;
    // its last row, v.height() - 13, leaves 12 pixels free at the bottom.
    EXPECT_EQ(v.timelineArea()->geometry(), QRect(QPoint(12, height + 53), QPoint(right - 1, v.height() - 13)));
    EXPECT_TRUE(v.subjectField()->text().isEmpty()) << "a new message shows the prompt only";
    EXPECT_EQ(v.subjectField()->maxLength(), 40) << "the content class's subject length";
    EXPECT_FALSE(v.fromField()->isVisible());

    // A longer To field pushes everything below it down.
    v.recipientControl()->SetText(0, QStringLiteral("+358401234567;").repeated(20));
    // Twenty entries of 14 characters make 280, so the control has to grow and the layout has to
    // follow.
    const int grown = v.recipientControl()->height();
    EXPECT_GT(grown, height);
    EXPECT_EQ(v.subjectField()->y(), grown + 16);
    screenshot(QStringLiteral("main-view-composing.png"));
}

TEST_F(TimelineViewTest, ReceivedMessageOpensInHeaderModeWithItsFields)
{
    start();
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many << QStringLiteral("+3584012345%1").arg(i, 2, 10, QLatin1Char('0'));
    ASSERT_TRUE(document().OpenMessage(receivedMessage(QStringLiteral("in.mms"), many, {QStringLiteral("+4930999")}), false));
    CTimelineView& v = view();
    ASSERT_TRUE(v.isHeaderMode());
    const int right = v.width() - 12;
    EXPECT_FALSE(v.recipientControl()->isVisible());
    // The fields stack with 5 pixels between them: From ends at 12 + 25 = 37, To runs from 42 to
    // 97 and Cc from 102 to 127. The subject and the area then keep the distances of the composing
    // layout, 16 and 53, from the last field shown.
    EXPECT_EQ(v.fromField()->geometry(), QRect(150, 12, right - 150, 25));
    EXPECT_EQ(v.fromField()->text(), QStringLiteral("+123"));
    EXPECT_EQ(v.toField()->geometry(), QRect(150, 42, right - 150, 55)) << "a long To list stays 55 px high";
    EXPECT_EQ(v.ccField()->geometry(), QRect(150, 102, right - 150, 25)) << "a short Cc list is 25 px high";
    EXPECT_EQ(v.subjectField()->geometry(), QRect(150, 127 + 16, right - 150, 25));
    EXPECT_EQ(v.timelineArea()->y(), 127 + 53);
    EXPECT_TRUE(v.subjectField()->isReadOnly());
    EXPECT_EQ(v.subjectField()->text(), QStringLiteral("Holiday"));
    EXPECT_EQ(v.GetMessageFields().to, many) << "the To field holds the header's To";
    screenshot(QStringLiteral("main-view-header.png"));

    ASSERT_TRUE(document().OpenMessage(receivedMessage(QStringLiteral("nocc.mms"), {QStringLiteral("ann@example.org")}, {}), false));
    EXPECT_TRUE(v.toField()->isVisible());
    EXPECT_FALSE(v.ccField()->isVisible()) << "an empty Cc is not shown";
    // With Cc hidden no room is kept for it: the subject follows the To field, which ends at 42 +
    // 25 = 67.
    EXPECT_EQ(v.subjectField()->y(), 42 + 25 + 16);
}

TEST_F(TimelineViewTest, AnswerHintsFillTheRecipientFields)
{
    start();
    ASSERT_TRUE(document().OpenMessage(receivedMessage(QStringLiteral("in.mms"),
        {QStringLiteral("+4930123"), QStringLiteral("anna@example.org")}, {QStringLiteral("+4930999")}), false));
    CTimelineView& v = view();
    // One received message serves all rows: Reply answers its From, ReplyAll puts From before the
    // original To and keeps Cc, and Forward drops the recipients but keeps the subject. The order
    // matters, as Forward after ReplyAll shows that fields filled before are cleared.
    const struct {
        UpdateHint hint;
        QStringList to;
        QStringList cc;
    } rows[] = {
        {UpdateHint::Opened, {"+4930123", "anna@example.org"}, {"+4930999"}},
        {UpdateHint::Reply, {"+123"}, {}},
        {UpdateHint::ReplyAll, {"+123", "+4930123", "anna@example.org"}, {"+4930999"}},
        {UpdateHint::Forward, {}, {}},
        {UpdateHint::NewMessage, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.hint));
        v.OnUpdate(row.hint);
        const ViewMessageFields fields = v.GetMessageFields();
        EXPECT_EQ(fields.to, row.to);
        EXPECT_EQ(fields.cc, row.cc);
        EXPECT_EQ(fields.subject, row.hint == UpdateHint::NewMessage ? QString() : QStringLiteral("Holiday"))
            << "answers keep the subject unchanged";
        EXPECT_EQ(v.HasRecipients(), !row.to.isEmpty());
    }
}

TEST_F(TimelineViewTest, RecipientListsSplitOnBothSeparatorsAndKeepTheLastAddress)
{
    start();
    CTimelineView& v = view();
    // Empty entries from doubled or trailing separators are dropped, and spaces around an address
    // are trimmed. The row without a separator covers an address that nothing has ended yet, which
    // must count too.
    const struct {
        const char* typed;
        QStringList addresses;
    } rows[] = {
        {"a@example.org;b@example.org", {"a@example.org", "b@example.org"}},
        {"+4930123", {"+4930123"}},
        {";;+4930123;", {"+4930123"}},
        {" +4930123 , anna@example.org ", {"+4930123", "anna@example.org"}},
    };
    // Focus starts elsewhere, so the check below proves that the command line moved it.
    v.subjectField()->setFocus();
    documentTemplate->processCommandLine(QStringLiteral("/c item phone FolderID:4"));
    EXPECT_TRUE(v.recipientControl()->editBox(0)->hasFocus()) << "/c presses the To button";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        QPlainTextEdit* to = v.recipientControl()->editBox(0);
        // Cleared for each row, because the typed keys would otherwise join the previous row's
        // text.
        to->clear();
        to->setFocus();
        QTest::keyClicks(to, QString::fromUtf8(row.typed));
        EXPECT_EQ(v.GetMessageFields().to, row.addresses);
    }
}

TEST_F(TimelineViewTest, SaveAsProposesTheSubjectWithoutInvalidCharacters)
{
    const struct {
        const char* subject;
        const char* proposed;
    } rows[] = {{"a:b?c", "abc"}, {"", ""}, {"<Trip>\t\"2\"|*/x\\", "Trip        2x"}};
    // The function is static and needs no window, so it is checked before start(). Invalid
    // characters are removed, not replaced, except for the tab, which turns into spaces.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.subject);
        EXPECT_EQ(CTimelineView::RemoveInvalidFileNameChars(QString::fromUtf8(row.subject)), QString::fromUtf8(row.proposed));
    }
    start();
    CTimelineView& v = view();
    QTest::keyClicks(v.subjectField(), QStringLiteral("Hi: there?"));
    QString proposed;
    QString suffix;
    QStringList filters;
    // Takes the place of the modal dialog: it reads what the dialog would propose, and nullopt is
    // the answer for Cancel. It captures locals by reference, so it must not be called after the
    // test body.
    v.runFileDialog = [&](CKFileDialog& dialog) -> std::optional<QString> {
        proposed = dialog.dialog().findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        suffix = dialog.dialog().defaultSuffix();
        filters = dialog.dialog().nameFilters();
        return std::nullopt;
    };
    documentTemplate->frame()->OnCommand(cmd::kFileSave);
    EXPECT_EQ(proposed, QStringLiteral("Hi there")) << "Save without a path is Save As";
    EXPECT_EQ(suffix, QStringLiteral("mms"));
    EXPECT_EQ(filters.size(), 2);
    EXPECT_TRUE(document().GetPathName().isEmpty()) << "Cancel saved";
}

TEST_F(TimelineViewTest, TypedRecipientsAndSubjectReachTheSavedMessage)
{
    start();
    CTimelineView& v = view();
    // The two fields between them use both separators and both kinds of address, phone number and
    // mail address, in opposite order.
    QTest::keyClicks(v.recipientControl()->editBox(0), QStringLiteral("+4930123456; anna@example.org"));
    QTest::keyClicks(v.recipientControl()->editBox(1), QStringLiteral("bob@example.com,+4930999"));
    QTest::keyClicks(v.subjectField(), QStringLiteral("Greetings from Berlin"));
    screenshot(QStringLiteral("main-view-typed.png"));
    const QString target = files.filePath(QStringLiteral("typed.mms"));
    int asked = 0;
    v.runFileDialog = [&](CKFileDialog&) -> std::optional<QString> {
        ++asked;
        return target;
    };
    // Save As comes first because it gives the document the path that the plain Save then uses; a
    // second dialog would raise the counter to 2.
    documentTemplate->frame()->OnCommand(cmd::kFileSaveAs);
    ASSERT_EQ(document().GetPathName(), target) << boxes.join(u'\n').toStdString();
    documentTemplate->frame()->OnCommand(cmd::kFileSave);
    EXPECT_EQ(asked, 1) << "Save with a path asks nothing";

    TsharkCapture tshark(files.path());
    // Placed after the checks on saving, which therefore run without tshark too; only the decoding
    // below is skipped.
    if (!tshark.available())
        GTEST_SKIP() << "tshark is not installed";
    const QString pcap = tshark.capture({TsharkCapture::packetOfFile(target)});
    const QStringList lines = tshark.fields(pcap, {QStringLiteral("mmse.to"), QStringLiteral("mmse.cc"), QStringLiteral("mmse.subject")});
    ASSERT_EQ(lines.size(), 1);
    // Fields are joined with | and the values within one with a semicolon. Phone numbers are
    // written with /TYPE=PLMN, mail addresses as typed.
    EXPECT_EQ(lines[0], QStringLiteral("+4930123456/TYPE=PLMN;anna@example.org|bob@example.com;+4930999/TYPE=PLMN|"
                                       "Greetings from Berlin"));
    EXPECT_TRUE(tshark.problems(pcap).isEmpty()) << tshark.problems(pcap).constData();
}

TEST_F(TimelineViewTest, OpenTakesTheChosenFileAndRightToLeftMirrorsTheView)
{
    start(true);
    const QString received = receivedMessage(QStringLiteral("in.mms"), {QStringLiteral("+4930123")}, {QStringLiteral("ann@example.org")});
    bool mustExist = false;
    view().runFileDialog = [&](CKFileDialog& dialog) -> std::optional<QString> {
        mustExist = dialog.dialog().fileMode() == QFileDialog::ExistingFile;
        return received;
    };
    documentTemplate->frame()->OnCommand(cmd::kFileOpen);
    EXPECT_TRUE(mustExist);
    ASSERT_EQ(document().GetPathName(), received);
    CTimelineView& v = view();
    EXPECT_TRUE(v.isHeaderMode());
    // QRect::right() is the last column, so the left margin of 150 mirrored ends at width - 150 -
    // 1 = width - 151.
    EXPECT_EQ(v.fromField()->geometry().right(), v.width() - 151) << "the fields start at the right";
    screenshot(QStringLiteral("main-view-header-rtl.png"));
    // The test sends the hint itself, so that the view lays itself out for composing before the
    // next check.
    document().OnNewDocument();
    v.OnUpdate(UpdateHint::NewMessage);
    EXPECT_EQ(v.subjectField()->geometry().right(), v.width() - 151);
    screenshot(QStringLiteral("main-view-composing-rtl.png"));
}

TEST_F(TimelineViewTest, FileAssociationDialogChangesTheBindingOnlyWhenTheCheckChanges)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "changing the association needs an administrator";
    FakeShell fake;
    shell = &fake;
    // The lambda reads this by reference, so each row can decide whether the dialog's check is
    // flipped before it is accepted.
    bool toggle = true;
    modal = [&](QDialog& dialog) {
        if (auto* check = dialog.findChild<QCheckBox*>(); check && toggle)
            check->setChecked(!check->isChecked());
        return int(QDialog::Accepted);
    };
    start();
    // The flipped check decides the call: off to on associates, on to off removes, and an
    // unchanged check calls nothing although the dialog is accepted. With result 5 the shell is
    // still notified, and one message box appears.
    const struct {
        bool associated;
        bool toggle;
        int result;
        QStringList calls;
        int boxes;
    } rows[] = {
        {false, true, 0, {"associate", "notify"}, 0},
        {true, true, 0, {"remove", "notify"}, 0},
        {true, false, 0, {}, 0},
        {false, true, 5, {"associate", "notify"}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.calls.join(u',').toStdString() + std::to_string(row.result));
        fake.associated = row.associated;
        fake.result = row.result;
        // Both records grow from row to row, so they are emptied before each command.
        fake.calls.clear();
        boxes.clear();
        toggle = row.toggle;
        documentTemplate->frame()->OnCommand(cmd::kFileAssociation);
        EXPECT_EQ(fake.calls, row.calls);
        EXPECT_EQ(boxes.size(), row.boxes) << "access denied tells the user";
    }
}

} // namespace
