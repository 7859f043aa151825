// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/phone/PhoneLink.h"

#include "message/document/DocumentEnvironment.h"
#include "message/document/DocumentServices.h"
#include "message/document/DocumentViews.h"
#include "message/document/MMSController.h"
#include "message/document/TitleDisplay.h"
#include "message/document/UserInterface.h"
#include "message/document/WaitCursor.h"
#include "message/mms/MMSCodec2.h"
#include "message/phone/ConnectivityLoader.h"
#include "message/phone/PhoneLinkWindows.h"
#include "message/phone/PhoneSession.h"
#include "message/phone/SendWorker.h"
#include "platform/events/NamedEvent.h"
#include "platform/suite/CSDWrapper.h"
#include "platform/suite/TitleBarHelper.h"
#include "tests/message/mms/SampleMessage.h"
#include "tests/message/phone/Eventually.h"
#include "tests/platform/connectivity/PhoneRoot.h"
#include "tests/platform/registry/RegistryRoot.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using phonetest::eventually;
using testsupport::readFile;
using testsupport::writeFile;

// The composer's windows as far as the document and the phone link reach them. Texts are
// "<id>", or "<id>:%s" for those that name something; sends run at once on this thread.
class FakeComposer : public UserInterface,
                     public DocumentEnvironment,
                     public DocumentViews,
                     public TitleDisplay,
                     public WaitCursor,
                     public PhoneLinkWindows {
public:
    // The folder is kept with a trailing slash, which temporaryFolder() hands out as part of the
    // path. The loader is only referred to and must outlive the composer.
    explicit FakeComposer(ConnectivityLoader& loader, QString temporaryFolder)
        : m_loader(loader), m_temporaryFolder(std::move(temporaryFolder) + u'/')
    {
    }

    // A test recognises a message by its id alone. The two ids with %s also show what was filled
    // in: 61258 for a path becomes "61258:" and that path.
    QString text(std::uint32_t id) const override
    {
        return QString::number(id) + (id == 61258 || id == 61253 ? QStringLiteral(":%s") : QString());
    }
    // Nothing is displayed: the text is recorded and the box counts as answered with OK at once,
    // so no test waits for a user.
    int messageBox(const QString& text, unsigned, unsigned) override
    {
        shown << text;
        return mb::Ok;
    }
    QString temporaryFolder() override { return m_temporaryFolder; }
    // Every setting reads as unset, so the code under test runs with its own defaults.
    int settingsInt(const QString&, int defaultValue) const override { return defaultValue; }
    void setImageShrink(bool) override {}
    QImage skinBitmap(std::uint32_t) const override { return {}; }
    void updateAllViews(const QObject*, UpdateHint, CElement*) override {}
    void postDocumentChanged(UpdateHint) override {}
    std::optional<ViewMessageFields> activeViewFields() const override { return fields; }
    void addToRecentFiles(const QString&) override {}
    void setDocumentTitle(const QString&) override {}
    void setTitleBarText(const QString&) override {}
    QString defaultTitle() const override { return QStringLiteral("Untitled"); }
    void beginWait() override {}
    void endWait() override {}
    void setMainWindowEnabled(bool enabled) override { mainWindowEnabled = enabled; }
    // Follows the same fields the document reads, so a test that clears `to` changes both answers
    // together.
    bool hasRecipients() const override { return fields && !fields->to.isEmpty(); }
    void pressRecipientButton() override { ++recipientButtonPresses; }
    // Done on the caller's thread, so the file and the result are in place when the link's send
    // call returns.
    void runSendDialog(const QString& deviceId, const QString& filePath) override
    {
        sentFiles << filePath;
        lastSend = TransferThread({deviceId, filePath}, m_loader, std::time(nullptr));
    }

    QStringList shown;
    // One recipient by default, so that sending does not stop to ask for one.
    std::optional<ViewMessageFields> fields = ViewMessageFields{{QStringLiteral("+358401234567")}, {}, QStringLiteral("Hi")};
    bool mainWindowEnabled = true;
    int recipientButtonPresses = 0;
    QStringList sentFiles;
    // A status that stands for "nothing sent yet", to be replaced by the first transfer.
    SendResult lastSend{0xFFFFFFFFu, 0};

private:
    ConnectivityLoader& m_loader;
    QString m_temporaryFolder;
};

// A message file as the composer writes it: SMIL first, then its media.
QByteArray sampleMessage(const QString& folder)
{
    // The file stays behind in the folder as sample.mms. Tests pass their work folder, which keeps
    // it out of the composer's temporary one.
    CMultipartContainer parts;
    mmstest::addSampleParts(parts);
    const QString path = folder + QStringLiteral("/sample.mms");
    CMMSCodec2 codec;
    EXPECT_EQ(codec.WriteFile(path, mmstest::sampleHeader(), parts), CodecResult::Success);
    return readFile(path);
}

// Puts a real document and a real phone link on top of the fake composer. Its `temporary` folder
// is the one the composer works in, `work` holds the input files; the two are kept apart so that
// tests can tell what the composer itself created.
class PhoneLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        // The document was built with the link among its services; this closes the circle in the
        // other direction, before the document is used.
        link.setDocument(&document);
        ASSERT_TRUE(link.isDatabaseReady());
        ASSERT_TRUE(document.IsEnginesReady());
        ASSERT_TRUE(document.OnNewDocument());
    }
    // Kept out of SetUp because the moment matters: some tests add the phone first, so that it
    // attaches during this call, others want to start without one.
    void initDeviceSupport()
    {
        link.InitDeviceSupport(QStringLiteral("Zintro"), &window, std::make_unique<CTitleBarHelper>(),
                               QStringLiteral("Untitled"));
        ASSERT_TRUE(link.deviceSelector());
        // Replaces the phone chooser with one that counts its calls and declines, as a modal
        // dialog would block the test. It is installed before the refresh, which may already look
        // for phones.
        link.deviceSelector()->setChooserRunner([this](QDialog&) {
            ++chooserShown;
            return int(QDialog::Rejected);
        });
        link.deviceSelector()->Refresh();
    }
    QString phoneFile(const QString& relative) const { return phones.phones() + u'/' + relative; }
    QStringList items(const QString& folder) const { return QDir(phoneFile(folder)).entryList(QDir::Files); }
    // The slots are positional: the fake fills five, the link the last, and the ones given null
    // are services these tests do without.
    DocumentServices services() { return {&windows, &windows, &windows, &windows, nullptr, &windows, nullptr, nullptr, &link}; }

    // The shipped models, set before the link reads them.
    struct ShippedModels {
        // A member rather than a line in SetUp, because the link is itself a member and is built
        // before SetUp runs.
        ShippedModels() { qputenv("ZINTRO_PHONE_MODELS", ZINTRO_PHONE_MODELS_FILE); }
        ~ShippedModels() { qunsetenv("ZINTRO_PHONE_MODELS"); }
    } models;
    RegistryRoot registry;
    PhoneRoot phones;
    QTemporaryDir temporary;
    QTemporaryDir work;
    // The order of these members matters. Each is built from ones above it, the composer from the
    // loader, the link from both and the document from the link, and they are destroyed in
    // reverse, so none outlives what it refers to.
    ConnectivityLoader loader{ZINTRO_CONNECTIVITY_LIBRARY};
    FakeComposer windows{loader, temporary.path()};
    CPhoneLink link{loader, {&windows, &windows, &windows, &windows}, QStringLiteral("Kavex")};
    CMMSController document{services()};
    QWidget window;
    int chooserShown = 0;
};

TEST_F(PhoneLinkTest, SentMessageReadsBackFromThePhoneWithTheSameBytes)
{
    ASSERT_TRUE(phones.addPhone(QStringLiteral("phone-1"), "KX210"));
    // The sample goes through a file of its own because the document opens messages by path.
    ASSERT_TRUE(writeFile(work.filePath(QStringLiteral("in.mms")), sampleMessage(work.path())));
    ASSERT_TRUE(document.OpenMessage(work.filePath(QStringLiteral("in.mms")), false));
    initDeviceSupport();
    EXPECT_EQ(link.deviceId(), QStringLiteral("phone-1")) << "the one supported phone is taken when it attaches";
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Untitled - Zintro - KX210"));

    link.SendToPhone();
    ASSERT_EQ(windows.sentFiles.size(), 1) << windows.shown.join(u'|').toStdString();
    EXPECT_EQ(windows.lastSend.status, kSendDone);
    ASSERT_EQ(items(QStringLiteral("phone-1/2-0")).size(), 1);
    const QByteArray sent = readFile(windows.sentFiles.front());
    EXPECT_FALSE(sent.isEmpty());
    // Compares the file on the phone with the file that was handed over, not with the sample,
    // since the document writes the message anew before sending.
    EXPECT_EQ(readFile(phoneFile(QStringLiteral("phone-1/2-0/")) + items(QStringLiteral("phone-1/2-0")).front()), sent);
    // Sending must not leave the main window disabled.
    EXPECT_TRUE(windows.mainWindowEnabled);
    EXPECT_TRUE(windows.shown.isEmpty()) << windows.shown.join(u'|').toStdString();
}

TEST_F(PhoneLinkTest, ItemReadIntoTheComposerIsSavedBackToItsOwnPhone)
{
    ASSERT_TRUE(phones.addPhone(QStringLiteral("phone-1"), "KX210"));
    // Put straight into the phone's folder 4-0, under the 16 hex digits that are the item's id.
    ASSERT_TRUE(writeFile(phoneFile(QStringLiteral("phone-1/4-0/00000000000000A1")), sampleMessage(work.path())));
    initDeviceSupport();

    // The id is given in lower case although the file on the phone has upper case; the working
    // copy below is named with the upper-case form. The folder text "FolderID:4" becomes folder
    // type 4.
    link.ReadFromPhoneFolder(QStringLiteral("00000000000000a1"), QStringLiteral("phone-1"), QStringLiteral("FolderID:4"));
    ASSERT_TRUE(document.IsFromPhone()) << windows.shown.join(u'|').toStdString();
    EXPECT_EQ(document.GetPhoneItem().folderType, 4);
    EXPECT_EQ(QFileInfo(document.GetPathName()).fileName(), QStringLiteral("MMS-00000000000000A1.mms"));
    // The document works on a copy in the composer's temporary folder, not on the phone's file.
    EXPECT_EQ(QFileInfo(document.GetPathName()).absolutePath(), QDir(temporary.path()).absolutePath());

    // Another phone is selected now; the item still goes back to the phone it came from.
    ASSERT_TRUE(phones.addPhone(QStringLiteral("phone-2"), "KX210"));
    // Attached by hand to make phone-2 the selected one, so that saving has two phones to choose
    // between.
    link.OnDeviceAttached(QStringLiteral("phone-2"), QStringLiteral("KX210"), {}, {}, {});
    ASSERT_TRUE(document.OnSaveDocument(document.GetPathName())) << windows.shown.join(u'|').toStdString();
    const QStringList saved = items(QStringLiteral("phone-1/4-0"));
    ASSERT_EQ(saved.size(), 2) << "saved beside the item it was read from";
    // entryList sorts by name, and the last entry is taken as the new item. That relies on its id
    // sorting after 00000000000000A1.
    EXPECT_EQ(readFile(phoneFile(QStringLiteral("phone-1/4-0/")) + saved.back()), readFile(document.GetPathName()));
    EXPECT_FALSE(QFileInfo::exists(phoneFile(QStringLiteral("phone-2/5-0")))) << "saved to the phone selected now";
}

TEST_F(PhoneLinkTest, UnreadableItemStartsANewMessageAndNamesTheItem)
{
    ASSERT_TRUE(phones.addPhone(QStringLiteral("phone-1"), "KX210"));
    ASSERT_TRUE(writeFile(phoneFile(QStringLiteral("phone-1/4-0/00000000000000A1")), sampleMessage(work.path())));
    // A good item is read first, so that the failed read afterwards has something to replace: the
    // document must lose both its phone item and its path.
    link.ReadFromPhoneFolder(QStringLiteral("00000000000000A1"), QStringLiteral("phone-1"), QStringLiteral("FolderID:4"));
    ASSERT_TRUE(document.IsFromPhone());

    link.ReadFromPhoneFolder(QStringLiteral("../../../evil"), QStringLiteral("phone-1"), QStringLiteral("FolderID:4"));
    EXPECT_FALSE(document.IsFromPhone());
    EXPECT_TRUE(document.GetPathName().isEmpty()) << "a new message";
    ASSERT_EQ(windows.shown.size(), 1);
    // Each character of the id stands for one of 16 digits, and those that are no hex digit count
    // as 0. "../../../" gives nine zeros, "e" gives E, "vil" three more zeros and the missing rest
    // another three: 000000000E000000. No part of the path survives in the id.
    EXPECT_EQ(windows.shown.front(), QStringLiteral("61258:000000000E000000")) << "the id as it was looked up";
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::Files).filter(QStringLiteral("evil")).size(), 0);
}

TEST_F(PhoneLinkTest, PhoneFolderPathsNeedAConnectedSupportedPhone)
{
    initDeviceSupport();
    // KX50 is a model the link does not support, so although a phone is connected, none counts for
    // phone folder paths.
    ASSERT_TRUE(phones.addPhone(QStringLiteral("old-phone"), "KX50"));
    const QString inPhone = phoneFile(QStringLiteral("old-phone/4-0/00000000000000A1"));
    ASSERT_TRUE(writeFile(inPhone, sampleMessage(work.path())));
    EXPECT_TRUE(link.isPhoneFolderWithoutDevice(inPhone));
    // A file outside the phone's folders is never held back, whatever is connected.
    EXPECT_FALSE(link.isPhoneFolderWithoutDevice(work.filePath(QStringLiteral("sample.mms"))));
    // The document asks the link before opening, so the file is refused even though it exists and
    // holds a valid message.
    EXPECT_FALSE(document.OpenMessage(inPhone, false));
    EXPECT_EQ(windows.shown, QStringList{QStringLiteral("61258:") + inPhone}) << "file error 2 for the path";

    ASSERT_TRUE(phones.addPhone(QStringLiteral("phone-1"), "KX210"));
    // One supported phone is enough, even if the path belongs to another. There was no refresh in
    // between, so the answer does not depend on the selector having noticed the phone.
    EXPECT_FALSE(link.isPhoneFolderWithoutDevice(inPhone));
}

TEST_F(PhoneLinkTest, AttachingAnUnsupportedPhoneTellsTheUser)
{
    // Runs before the phone is added, so that the refresh below sees it as newly attached.
    initDeviceSupport();
    ASSERT_TRUE(phones.addPhone(QStringLiteral("old-phone"), "KX50"));
    link.deviceSelector()->Refresh();
    EXPECT_EQ(windows.shown, QStringList{QStringLiteral("62041")});
    // The phone is reported but not taken as the current device.
    EXPECT_TRUE(link.deviceId().isEmpty());
}

TEST_F(PhoneLinkTest, PhonesThatCannotTakeTheMessageRefuseIt)
{
    // These models take the place of the shipped ones for the links built below. The fixture's
    // `models` member removes the variable again at the end.
    const QString modelFile = work.filePath(QStringLiteral("PhoneModels.txt"));
    ASSERT_TRUE(writeFile(modelFile, "[Any]\nMPAPI_MSGServer=1\nPhoneType=0\n"
                                  "[Tiny]\nMPAPI_MSGServer=1\nPhoneType=1\nMMSMaxSize=16\n"
                                  "[NoMms]\nMPAPI_MSGServer=1\nPhoneType=2\n"));
    qputenv("ZINTRO_PHONE_MODELS", modelFile.toLocal8Bit());
    ASSERT_TRUE(writeFile(work.filePath(QStringLiteral("in.mms")), sampleMessage(work.path())));
    // Tiny accepts 16 bytes, far less than the sample. Any and NoMms both lack MMSMaxSize and
    // differ in PhoneType, 0 against 2: the first takes the message without a limit, the second
    // takes none.
    const struct {
        const char* model;
        bool sent;
    } cases[] = {{"Any", true}, {"Tiny", false}, {"NoMms", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        // Each row gets its own phones, composer, link and document, so one connected model
        // decides the outcome and the recorded messages start out empty.
        PhoneRoot root;
        ASSERT_TRUE(root.addPhone(QStringLiteral("phone"), c.model));
        FakeComposer composer(loader, temporary.path());
        CPhoneLink phoneLink(loader, {&composer, &composer, &composer, &composer}, QStringLiteral("Kavex"));
        CMMSController message({&composer, &composer, &composer, &composer, nullptr, &composer, nullptr, nullptr, &phoneLink});
        phoneLink.setDocument(&message);
        ASSERT_TRUE(message.OpenMessage(work.filePath(QStringLiteral("in.mms")), false));
        // The phone is already connected, so it is picked up here without a refresh.
        phoneLink.InitDeviceSupport(QStringLiteral("Zintro"), &window, std::make_unique<CTitleBarHelper>(), QString());
        phoneLink.SendToPhone();
        // A refused message never gets as far as the send dialog; the user sees text 62040
        // instead.
        EXPECT_EQ(composer.sentFiles.size(), c.sent ? 1 : 0);
        EXPECT_EQ(composer.shown, c.sent ? QStringList() : QStringList{QStringLiteral("62040")});
    }
}

TEST_F(PhoneLinkTest, TargetPhoneFromTheCommandLine)
{
    ASSERT_TRUE(writeFile(work.filePath(QStringLiteral("in.mms")), sampleMessage(work.path())));
    ASSERT_TRUE(document.OpenMessage(work.filePath(QStringLiteral("in.mms")), false));
    initDeviceSupport();

    // Without a recipient the send has to stop before the phone is looked at: only 61349 appears,
    // although phone-2 is not connected either.
    windows.fields->to.clear();
    link.SendToDevice(QStringLiteral("phone-2"));
    EXPECT_EQ(windows.shown, QStringList{QStringLiteral("61349")}) << "no recipient yet";
    EXPECT_EQ(windows.recipientButtonPresses, 1);
    windows.fields->to << QStringLiteral("+358401234567");
    // Emptied so that the next comparison sees only what the second attempt shows.
    windows.shown.clear();

    link.SendToDevice(QStringLiteral("phone-2"));
    EXPECT_EQ(windows.shown, QStringList{QStringLiteral("61350")}) << "the target is not connected";
    EXPECT_EQ(chooserShown, 1) << "the user is asked for a phone";
    EXPECT_TRUE(windows.sentFiles.isEmpty()) << "no phone chosen";
    // The target is forgotten when the user chooses no phone, so it does not linger in the
    // document for a later send.
    EXPECT_TRUE(document.GetTargetDevice().isEmpty());

    // With two supported phones connected, only the target's id can lead to the right one.
    ASSERT_TRUE(phones.addPhone(QStringLiteral("phone-1"), "KX210"));
    ASSERT_TRUE(phones.addPhone(QStringLiteral("phone-2"), "KX310 Video"));
    link.SendToDevice(QStringLiteral("phone-2"));
    // Still the first file: neither of the two attempts above reached the dialog.
    ASSERT_EQ(windows.sentFiles.size(), 1);
    EXPECT_EQ(windows.lastSend.status, kSendDone);
    EXPECT_EQ(items(QStringLiteral("phone-2/2-0")).size(), 1) << "sent to the target, not the selected phone";
}

// The connectivity product's removal and return events reach a running composer: the library
// goes and comes back while the document lives, and sending works again afterwards.
TEST_F(PhoneLinkTest, RemovalAndReturnEventsUnloadAndReloadTheLibrary)
{
    ASSERT_TRUE(phones.addPhone(QStringLiteral("phone-1"), "KX210"));
    ASSERT_TRUE(writeFile(work.filePath(QStringLiteral("in.mms")), sampleMessage(work.path())));
    ASSERT_TRUE(document.OpenMessage(work.filePath(QStringLiteral("in.mms")), false));
    initDeviceSupport();
    {
        // Opened before the unload and closed at the end of the block, after the reload. Its
        // destructor thus deals with a connection from the library's earlier life, and the send
        // below has to work all the same.
        const PhoneSession held(loader, QStringLiteral("phone-1"));
        ASSERT_TRUE(held.isOpen());
        ASSERT_TRUE(NamedEvent(ConnectivityLoader::kRemovalEventName).set());
        ASSERT_TRUE(eventually([&] { return !loader.isLoaded(); })) << "the removal event did not unload";
        SxHandle connection = nullptr;
        const std::uint32_t one = 1;
        // While the library is away the loader itself answers, even though a session is still
        // held.
        EXPECT_EQ(loader.LXOpenSX(u"phone-1", &one, 5, &connection), SxNotInitialised);
        ASSERT_TRUE(NamedEvent(ConnectivityLoader::kReturnEventName).set());
        ASSERT_TRUE(eventually([&] { return loader.isLoaded(); })) << "the return event did not reload";
    }
    // Neither the link nor the document was set up again, so the send runs on the reloaded library
    // with the phone chosen before.
    link.SendToPhone();
    EXPECT_EQ(windows.lastSend.status, kSendDone);
    EXPECT_EQ(items(QStringLiteral("phone-1/2-0")).size(), 1);
}

} // namespace
