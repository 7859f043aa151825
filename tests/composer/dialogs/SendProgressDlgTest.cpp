// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/SendProgressDlg.h"

#include "message/document/UserInterface.h"
#include "platform/registry/Registry.h"
#include "platform/resources/ResourceChain.h"
#include "platform/suite/DialogBuilder.h"
#include "tests/platform/connectivity/PhoneRoot.h"
#include "tests/platform/registry/RegistryRoot.h"
#include "tests/platform/suite/SuiteFixture.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <future>

namespace {

// The shipped texts; message boxes are recorded, not shown.
class ModuleUi : public UserInterface {
public:
    // Tests the dialog that sends a message file to a phone from a worker while it shows an
    // animation. One test goes through the real connectivity library into a phone directory,
    // another replaces the worker to control when it finishes, and the last checks the layout
    // without running the dialog. The fixture connects the shipped resources and a recording user
    // interface in a context, so a failed send can be read from the list of shown messages.
    // DoModal returns Accepted after a successful send and Rejected after a failed one.
    explicit ModuleUi(const ResourceChain& resources) : m_resources(resources) {}
    QString text(std::uint32_t id) const override { return m_resources.string(id); }
    // Answers Ok at once, so an error raised at the end of a send cannot block the test waiting
    // for a user.
    int messageBox(const QString& text, unsigned, unsigned) override
    {
        shown << text;
        return mb::Ok;
    }
    QStringList shown;

private:
    // Held by reference, so modules appended after construction are still found. The chain has to
    // outlive this object.
    const ResourceChain& m_resources;
};

class SendProgressDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resources.append(&suitetest::shippedModule(QStringLiteral("Program.rsc")));
        resources.append(&suitetest::shippedModule(QStringLiteral("Lang/ENG.rsc")));
        context.ui = &ui;
        context.resources = &resources;
        context.background = 0xf6f1ee; // the shipped colour 3
    }

    // Declared before the user interface, which keeps a reference to it. SetUp fills it later,
    // before any text is looked up.
    ResourceChain resources;
    ModuleUi ui{resources};
    SendDialogContext context;
};

TEST_F(SendProgressDlgTest, SendsThroughTheLibraryAndEndsWithTheResult)
{
    RegistryRoot registry;
    RegKey key;
    ASSERT_EQ(RegKey::create(RegHive::LocalMachine, QStringLiteral("SOFTWARE\\Tethra\\API"), key), RegResult::Success);
    // The library path is stored under this key before the dialog runs, so that the send uses the
    // library built for the tests.
    ASSERT_EQ(key.setValue(QStringLiteral("SXAPI"), RegValue::string(QStringLiteral(ZINTRO_CONNECTIVITY_LIBRARY))),
              RegResult::Success);
    PhoneRoot phones;
    ASSERT_TRUE(phones.addPhone(QStringLiteral("phone-1"), "KX210"));
    QTemporaryDir work;
    const QString path = work.filePath(QStringLiteral("Msg1.mms"));
    QFile message(path);
    ASSERT_TRUE(message.open(QIODevice::WriteOnly));
    // The first two bytes lie outside ASCII, so a text conversion anywhere on the way would show
    // up in the comparison with the received file.
    message.write("\x8c\x80 message bytes");
    message.close();

    CSendProgressDlg dialog(context);
    dialog.SetDeviceId(QStringLiteral("phone-1"));
    dialog.SetFilePath(path);
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(u'|').toStdString();
    // The test expects exactly one file in the phone's folder, and the same bytes in it.
    const QStringList sent = QDir(phones.phones() + QStringLiteral("/phone-1/2-0")).entryList(QDir::Files);
    ASSERT_EQ(sent.size(), 1);
    QFile item(phones.phones() + QStringLiteral("/phone-1/2-0/") + sent.front());
    ASSERT_TRUE(item.open(QIODevice::ReadOnly));
    EXPECT_EQ(item.readAll(), "\x8c\x80 message bytes");

    // This phone was not added, so the same file now fails: the dialog is rejected and a single
    // message appears.
    CSendProgressDlg toNoPhone(context);
    toNoPhone.SetDeviceId(QStringLiteral("phone-2"));
    toNoPhone.SetFilePath(path);
    EXPECT_EQ(toNoPhone.DoModal(), QDialog::Rejected);
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown.front().startsWith(ui.text(62020))) << "a connectivity error is shown";
}

// Esc and Close while the worker runs must not end the dialog: its result would be lost.
TEST_F(SendProgressDlgTest, EscAndCloseWaitForTheWorker)
{
    std::promise<void> release;
    // A shared future can be copied, so the worker lambda can hold its own handle to the signal; a
    // plain future can only be moved.
    std::shared_future<void> released = release.get_future().share();
    CSendProgressDlg dialog(context);
    dialog.SetFilePath(QStringLiteral("/nonexistent/Msg.mms"));
    // Blocks until the promise is fulfilled, which keeps the send running for as long as the test
    // needs.
    dialog.setWorker([released](const SendJob&) {
        released.wait();
        return SendResult{kSendFileUnreadable, 0};
    });

    bool stayedOpen = false;
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        dialog.close();
        // Gives any closing that was merely queued the chance to happen before visibility is read.
        QCoreApplication::processEvents();
        stayedOpen = dialog.isVisible();
        EXPECT_TRUE(dialog.grab().save(testsupport::outputPath(QStringLiteral("composer/send-progress.png"))));
        // Has to come last: it lets the worker return, and the dialog ends with that result. Any
        // earlier and the dialog could finish on its own.
        release.set_value();
    });
    EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    EXPECT_TRUE(stayedOpen) << "Esc or Close ended the dialog before the worker reported";
    ASSERT_EQ(ui.shown.size(), 1);
    // The unreadable-file text has a %s placeholder that must carry the full path of the message.
    EXPECT_EQ(ui.shown.front(), ui.text(61253).replace(QStringLiteral("%s"), QStringLiteral("/nonexistent/Msg.mms")));
}

TEST_F(SendProgressDlgTest, LaysTheTextOutBelowTheAnimation)
{
    CSendProgressDlg dialog(context);
    const QWidget* animation = DialogBuilder::control(dialog, CSendProgressDlg::kAnimation);
    const auto* text = qobject_cast<const QLabel*>(DialogBuilder::control(dialog, CSendProgressDlg::kMessageText));
    // Both must be found, the text as a QLabel, before their geometry is read.
    ASSERT_TRUE(animation && text);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sending Message"));
    EXPECT_EQ(text->text(), ui.text(61338));
    EXPECT_GE(text->y(), animation->geometry().bottom()) << "the text overlaps the animation";
    EXPECT_LE(text->geometry().right(), dialog.width()) << "the text is cut off";
    EXPECT_LE(animation->geometry().right(), dialog.width());

    // A copy, so the fixture's context stays left-to-right. It still points to the same user
    // interface and resources.
    SendDialogContext mirrored = context;
    mirrored.rightToLeft = true;
    CSendProgressDlg rtl(mirrored);
    EXPECT_TRUE(rtl.grab().save(testsupport::outputPath(QStringLiteral("composer/send-progress-rtl.png"))));
}

} // namespace
