// SPDX-License-Identifier: GPL-3.0-or-later
// A message composed in the document, sent through the phone link, read back from the phone.
#include "message/document/MMSController.h"
#include "message/mms/MMSCodec2.h"
#include "message/phone/ConnectivityLoader.h"
#include "message/phone/PhoneItemId.h"
#include "message/phone/PhoneLink.h"
#include "message/phone/PhoneLinkWindows.h"
#include "message/phone/PhoneTransfer.h"
#include "message/phone/SendWorker.h"
#include "platform/suite/CSDWrapper.h"
#include "platform/suite/TitleBarHelper.h"
#include "tests/message/document/DocumentFixture.h"
#include "tests/platform/connectivity/PhoneRoot.h"
#include "tests/platform/registry/RegistryRoot.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Sends at once on this thread, as the dialog's worker would.
class ImmediateSend : public PhoneLinkWindows {
public:
    explicit ImmediateSend(ConnectivityLoader& loader) : m_loader(loader) {}
    void setMainWindowEnabled(bool) override {}
    // Keeps the link from stopping to ask for a recipient.
    bool hasRecipients() const override { return true; }
    void pressRecipientButton() override {}
    // The transfer has finished when this returns, so the test can read the result right after
    // SendToPhone.
    void runSendDialog(const QString& deviceId, const QString& filePath) override
    {
        sentFile = filePath;
        result = TransferThread({deviceId, filePath}, m_loader, std::time(nullptr));
    }
    QString sentFile;
    // The starting status stands for "no send has run", so a dialog that was never opened does not
    // look like a finished send.
    SendResult result{0xFFFFFFFFu, 0};

private:
    ConnectivityLoader& m_loader;
};

TEST(PhoneLinkComposeTest, ComposedMessageReadsBackFromThePhoneWithTheSameBytes)
{
    // Has to be set before the link is built, which reads the phone models from this file.
    qputenv("ZINTRO_PHONE_MODELS", ZINTRO_PHONE_MODELS_FILE);
    RegistryRoot registry;
    PhoneRoot phones;
    ASSERT_TRUE(phones.addPhone(QStringLiteral("phone-1"), "KX210"));
    QTemporaryDir temporary;
    doctest::FakeWindows windows(temporary.path());
    // These fields take the place of the ones typed into the view; the subject is looked for again
    // in the message read back from the phone.
    windows.fields = ViewMessageFields{{QStringLiteral("+358401234567")}, {}, QStringLiteral("Holiday")};
    ConnectivityLoader loader(ZINTRO_CONNECTIVITY_LIBRARY);
    ImmediateSend send(loader);
    // The fake windows fill every role but the third, the phone link's own windows, which goes to
    // the immediate sender.
    CPhoneLink link(loader, {&windows, &windows, &send, &windows}, QStringLiteral("Kavex"));
    DocumentServices services = windows.services();
    // The document needs the link among its services and the link needs the document, so the link
    // is built first and is told of the document afterwards.
    services.phone = &link;
    CMMSController document(services);
    link.setDocument(&document);
    ASSERT_TRUE(document.OnNewDocument());

    const QByteArray picture = doctest::jpegBytes(160, 120);
    doctest::writeFile(temporary.filePath(QStringLiteral("Beach.jpg")), picture);
    doctest::addPage(document, {{ElementKind::Img, QStringLiteral("Beach.jpg")}});
    // A message without its picture would make the comparison at the end pointless, so this stops
    // the test early.
    ASSERT_FALSE(document.HasNoMedia());

    QWidget window;
    link.InitDeviceSupport(QStringLiteral("Zintro"), &window, std::make_unique<CTitleBarHelper>(), QString());
    // Lets the selector notice the connected phone, which SendToPhone then sends to.
    link.deviceSelector()->Refresh();
    link.SendToPhone();
    ASSERT_EQ(send.result.status, kSendDone) << windows.shown.join(u'|').toStdString();

    // Sent messages arrive in folder 2-0 of the phone, one file each, with the item's id as the
    // file name.
    const QStringList items = QDir(phones.phones() + QStringLiteral("/phone-1/2-0")).entryList(QDir::Files);
    ASSERT_EQ(items.size(), 1);
    // Reads through the library rather than from the file on disk, so the way back from the phone
    // is covered as well.
    const PhoneReadResult read = readPhoneItem(loader, QStringLiteral("phone-1"), phoneItemIdFromText(items.front()));
    ASSERT_EQ(read.status, SxOk);
    EXPECT_EQ(read.bytes, doctest::readFile(send.sentFile)) << "the phone holds other bytes than were sent";

    CMMSCodec2 codec;
    ASSERT_EQ(codec.ReadData(read.bytes), CodecResult::Success);
    EXPECT_EQ(codec.GetHeader().GetSubject(), QStringLiteral("Holiday"));
    bool pictureFound = false;
    int index = 0;
    // GetNext moves the index on and returns null after the last part. The parts are compared by
    // their whole content, so a shortened picture would not match.
    while (const CMultipartFile* part = codec.GetContainer().GetNext(index))
        pictureFound = pictureFound || part->GetData() == picture;
    EXPECT_TRUE(pictureFound) << "the picture did not reach the phone whole";
    // The environment belongs to the whole process and would otherwise reach later tests.
    qunsetenv("ZINTRO_PHONE_MODELS");
}

} // namespace
