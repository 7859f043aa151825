// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/phone/PhoneLink.h"

#include "message/document/DocumentEnvironment.h"
#include "message/document/ErrorReporting.h"
#include "message/document/MMSController.h"
#include "message/document/UserInterface.h"
#include "message/document/WaitCursor.h"
#include "message/media/MediaFileHelpers.h"
#include "message/phone/ConnectivityLoader.h"
#include "message/phone/PhoneItemId.h"
#include "message/phone/PhoneLinkWindows.h"
#include "message/phone/PhoneModelRules.h"
#include "message/phone/PhoneTransfer.h"
#include "platform/engines/EngineFactory.h"
#include "platform/engines/PhoneModelDatabase.h"
#include "platform/suite/CSDWrapper.h"
#include "platform/suite/FolderType.h"
#include "platform/suite/MessageBoxTypes.h"
#include "platform/suite/TitleBarHelper.h"

#include <QFile>

#include <ctime>

namespace {

// Text ids; showText turns them into the user's text through the UserInterface service.
constexpr std::uint32_t kItemUnreadable = 61258;
constexpr std::uint32_t kNoRecipient = 61349;
constexpr std::uint32_t kTargetNotConnected = 61350;
constexpr std::uint32_t kSaveBackUnreadable = 61364;
constexpr std::uint32_t kPhoneRefuses = 62040;
constexpr std::uint32_t kUnsupportedPhone = 62041;

// The device selection as the composer uses it: a newly attached phone is taken at once, and
// unsupported phones are listed.
constexpr int kSelectionMode = 2;
const QString kItemCopyPrefix = QStringLiteral("MMS-");
const QString kModelKey = QStringLiteral("Model");

} // namespace

// Every failing step returns early and leaves m_database null. The link still works as an object
// then, but InitDeviceSupport passes an empty model list and SendToPhone does nothing.
CPhoneLink::CPhoneLink(ConnectivityLoader& loader, Services services, const QString& manufacturer)
    : m_loader(loader), m_services(services)
{
    std::shared_ptr<engines::IUnknown> object;
    if (engines::failed(engines::createInstance(engines::CLSID_PhoneModelDatabase, object)))
        return;
    const auto devices = engines::interfaceCast<engines::IPhoneDeviceInfo>(object);
    const auto database = engines::interfaceCast<engines::IPhoneModelDatabase>(object);
    // The manufacturer is set before Initialize runs, and a failure of the first skips the second.
    if (!devices || !database || engines::failed(devices->SetManufacturer(manufacturer))
        || engines::failed(database->Initialize()))
        return;
    // m_database is a plain pointer that relies on m_databaseObject to keep the object alive, so
    // the two are set together and only after all steps have succeeded.
    m_databaseObject = std::move(object);
    m_database = database.get();
}

// Defined here because the header only forward-declares CTitleBarHelper and CCSDWrapper, and the
// unique_ptr members need the complete types to delete them.
CPhoneLink::~CPhoneLink() = default;

// A null name means the text has no place for one. An empty but non-null name still goes through
// formatWithName.
void CPhoneLink::showText(std::uint32_t id, unsigned type, const QString& name) const
{
    if (!m_services.ui)
        return;
    const QString text = m_services.ui->text(id);
    m_services.ui->messageBox(name.isNull() ? text : formatWithName(text, name), type);
}

void CPhoneLink::InitDeviceSupport(const QString& applicationName, QWidget* mainWindow,
                                   std::unique_ptr<CTitleBarHelper> titleBar, const QString& documentName)
{
    // A second call returns here, so the listeners are not added twice. In that case the title bar
    // passed in is destroyed with the parameter.
    if (m_titleBar || m_selector || !mainWindow || !titleBar)
        return;
    m_titleBar = std::move(titleBar);
    m_selector = std::make_unique<CCSDWrapper>();
    m_selector->Initialize(mainWindow);
    m_selector->SetSelectionMode(kSelectionMode);
    m_selector->SetSupportedDevices(m_database ? supportedPhoneModels(*m_database) : QString());
    m_selector->SetHideUnsupported(false);

    m_titleBar->SetWindow(mainWindow);
    m_titleBar->SetApplicationName(applicationName);
    m_titleBar->SetFilename(documentName, false);
    m_titleBar->ShowApplicationName(true);
    m_titleBar->ShowDeviceStatus(true);
    m_titleBar->ShowFilename(true);

    // The selector gets plain pointers to its listeners. m_selector is declared after m_titleBar
    // and is therefore destroyed first, while the title bar still exists; keep that member order.
    m_selector->AddListener(m_titleBar.get());
    m_selector->AddListener(this);
    m_titleBar->Update();
}

void CPhoneLink::OnDeviceAttached(const QString& deviceId, const QString& model, const QString&,
                                  const QString&, const QString&)
{
    m_deviceId = deviceId;
    m_deviceModel = model;
}

void CPhoneLink::OnUnsupportedDeviceAttached()
{
    // The old id must go first: EnsureDeviceSelected returns at once while m_deviceId is not
    // empty. The message comes last, after another phone has had its chance to be selected.
    m_deviceId.clear();
    m_deviceModel.clear();
    EnsureDeviceSelected();
    showText(kUnsupportedPhone, mb::kIconExclamation | mb::kOk);
}

void CPhoneLink::OnDeviceDetached(const QString&)
{
    m_deviceId.clear();
    m_deviceModel.clear();
}

// The result of SelectDevice is not used. m_deviceId is filled only by OnDeviceAttached, so a
// selection reaches the link through that listener call.
void CPhoneLink::EnsureDeviceSelected()
{
    if (!m_deviceId.isEmpty() || !m_selector)
        return;
    m_selector->SelectDevice(1);
    if (m_titleBar)
        m_titleBar->Update();
}

bool CPhoneLink::isPhoneFolderWithoutDevice(const QString& path) const
{
    return !path.isEmpty() && CFD_GetFolderType(path) == kFolderPhone && m_selector
           && m_selector->GetSupportedDeviceCount() == 0;
}

// Gives an empty string when there is no temporary folder, the file cannot be created or the write
// falls short. ReadFromPhoneFolder handles that like an item it could not read.
QString CPhoneLink::copyToTemporaryFolder(const QString& idText, const QByteArray& bytes) const
{
    const QString folder = m_services.environment ? m_services.environment->temporaryFolder() : QString();
    if (folder.isEmpty())
        return {};
    const QString path = MakeUniqueFileName(folder, kItemCopyPrefix + idText, QStringLiteral("mms"));
    QFile copy(path);
    // A new file only: a name taken meanwhile, or planted as a link, is never written through.
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) || copy.write(bytes) != bytes.size()) {
        copy.remove();
        return {};
    }
    return path;
}

void CPhoneLink::ReadFromPhoneFolder(const QString& itemId, const QString& deviceId,
                                     const QString& folderReference)
{
    if (!m_document)
        return;
    // The id becomes 16 hex digits before it goes anywhere near a path.
    const PhoneItem item{phoneItemIdFromText(itemId), phoneFolderTypeFromReference(folderReference)};
    const QString idText = phoneItemIdText(item.itemId);
    const PhoneReadResult read = readPhoneItem(m_loader, deviceId, item.itemId);
    // An item that reads well but holds no bytes counts as unreadable too, so no empty file is
    // created or opened.
    const QString copy = read.status == SxOk && !read.bytes.isEmpty() ? copyToTemporaryFolder(idText, read.bytes)
                                                                     : QString();
    if (copy.isEmpty()) {
        // Both parts of the item's origin, the device here and the item in the document, are reset
        // before the new message starts, so it does not inherit those of an earlier read.
        m_itemDeviceId.clear();
        m_document->SetPhoneItem(PhoneItem());
        showText(kItemUnreadable, mb::kIconInformation | mb::kOk, idText);
        m_document->OnNewDocument();
        return;
    }
    // Remembered apart from m_deviceId, which changes as phones come and go. saveToPhoneFolder can
    // then write back to the source phone even when another one is selected by that time.
    m_itemDeviceId = deviceId;
    m_document->SetPhoneItem(item);
    m_document->OpenMessage(copy, true);
}

// Reads the whole message file, then hands its bytes to savePhoneItem with the current time. Each
// failure is reported here before false is returned, though without a UserInterface nothing is
// shown.
bool CPhoneLink::saveToPhoneFolder(const QString& path, const PhoneItem& item)
{
    const auto bytes = readMessageFile(path);
    if (!bytes || bytes->isEmpty()) {
        showText(kSaveBackUnreadable, mb::kIconExclamation | mb::kOk);
        return false;
    }
    // The selected phone serves only when no source phone is remembered.
    const QString& device = m_itemDeviceId.isEmpty() ? m_deviceId : m_itemDeviceId;
    const SxResult saved = savePhoneItem(m_loader, device, item.itemId, item.folderType, *bytes, std::time(nullptr));
    if (saved != SxOk) {
        if (m_services.ui)
            ShowConnectivityError(*m_services.ui, static_cast<std::uint32_t>(saved));
        return false;
    }
    return true;
}

// Leaves the target in the document, where choosePhone picks it up. If recipients are missing, the
// method ends before that and the target stays set for the next SendToPhone.
void CPhoneLink::SendToDevice(const QString& device)
{
    if (!m_document || m_document->HasNoMedia())
        return;
    if (!device.isEmpty())
        m_document->SetTargetDevice(device);
    if (m_services.windows && !m_services.windows->hasRecipients()) {
        showText(kNoRecipient, mb::kIconExclamation | mb::kOk);
        m_services.windows->pressRecipientButton();
        return;
    }
    SendToPhone();
}

// Asks the database object for the phone's model, which SendToPhone needs for the size rule.
// Neither the selector nor the cached selection is touched, and a failed lookup gives no choice
// and no message.
std::optional<CPhoneLink::PhoneChoice> CPhoneLink::targetPhone(const QString& target)
{
    const auto devices = engines::interfaceCast<engines::IPhoneDeviceInfo>(m_databaseObject);
    QString model;
    if (!devices || engines::failed(devices->GetDeviceValue(target, kModelKey, 0, model)))
        return std::nullopt;
    return PhoneChoice{target, model};
}

// Uses m_document and m_selector unchecked; SendToPhone has tested both. A target named beforehand
// is tried first, and the user's selection is the fallback when no supported phone is attached.
std::optional<CPhoneLink::PhoneChoice> CPhoneLink::choosePhone()
{
    const QString target = m_document->GetTargetDevice();
    // A target holds for one send only. Clearing it before any return lets the next send command
    // ask again, even if this one fails.
    m_document->SetTargetDevice(QString());
    if (!target.isEmpty() && m_selector->GetSupportedDeviceCount() > 0)
        return targetPhone(target);
    if (!target.isEmpty())
        showText(kTargetNotConnected, mb::kIconExclamation | mb::kOk);
    // Nothing between this and the enabling call may return early, or the main window would stay
    // disabled.
    if (m_services.windows)
        m_services.windows->setMainWindowEnabled(false);
    int selected = m_selector->SelectDevice(1);
    if (selected < 0)
        selected = m_selector->SelectDevice(0);
    if (m_services.windows)
        m_services.windows->setMainWindowEnabled(true);
    // A non-negative result is not enough: the id and model come from OnDeviceAttached, so an
    // empty id still means that there is no phone to send to.
    if (selected < 0 || m_deviceId.isEmpty())
        return std::nullopt;
    return PhoneChoice{m_deviceId, m_deviceModel};
}

// The message is built before a phone is chosen, since its file size decides whether the phone
// takes it. Any step without a result ends the send; only a refusal by phoneTakesMessage is
// reported here.
void CPhoneLink::SendToPhone()
{
    if (!m_document || !m_selector || !m_database)
        return;
    // The wait cursor covers the build only: the chooser and the send dialog wait for the user.
    const auto message = [this] {
        const WaitCursorScope wait(m_services.waitCursor);
        return m_document->MakeTempMessage();
    }();
    if (!message || message->isEmpty())
        return;
    const qint64 size = CMMSController::GetFileSizeByPath(*message);
    if (size < 1)
        return;
    const auto phone = choosePhone();
    if (!phone)
        return;
    if (!phoneTakesMessage(*m_database, phone->model, size)) {
        showText(kPhoneRefuses, mb::kIconExclamation | mb::kOk);
        return;
    }
    if (m_services.windows)
        m_services.windows->runSendDialog(phone->deviceId, *message);
}
