// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/document/PhoneFolderLink.h"
#include "platform/suite/CSDWrapperListener.h"

#include <QString>

#include <memory>
#include <optional>

class CCSDWrapper;
class CMMSController;
class CTitleBarHelper;
class ConnectivityLoader;
class DocumentEnvironment;
class PhoneLinkWindows;
class QWidget;
class UserInterface;
class WaitCursor;

namespace engines {
class IPhoneDeviceInfo;
class IPhoneModelDatabase;
class IUnknown;
} // namespace engines

// The phone link of the message document: device selection and the title bar's device part,
// reading a message item of a phone folder into the document, writing an edited one back into
// the phone it came from, and sending a message under the send progress dialog. It keeps the
// selected phone (device id and model) and the phone-model database.
// UI thread only; the transfers of a send run on the dialog's worker.
class CPhoneLink : public PhoneFolderLink, public CCSDWrapperListener {
public:
    struct Services {
        UserInterface* ui = nullptr;
        DocumentEnvironment* environment = nullptr; // the temporary folder
        PhoneLinkWindows* windows = nullptr;
        WaitCursor* waitCursor = nullptr;
    };

    // Creates the phone-model database for `manufacturer` (see isDatabaseReady). None of the
    // services is owned; each must outlive the link.
    CPhoneLink(ConnectivityLoader& loader, Services services, const QString& manufacturer);
    ~CPhoneLink() override;
    CPhoneLink(const CPhoneLink&) = delete;
    CPhoneLink& operator=(const CPhoneLink&) = delete;

    // The document the link reads into and sends from; not owned. The document is made with
    // this link among its services, so it is handed over after both exist.
    void setDocument(CMMSController* document) { m_document = document; }

    // False when the phone-model database could not be created or read.
    bool isDatabaseReady() const { return m_database != nullptr; }

    // Sets up device selection and the title bar of `mainWindow` once; `titleBar` becomes the
    // link's. `documentName` is the file name part of the title.
    void InitDeviceSupport(const QString& applicationName, QWidget* mainWindow,
                           std::unique_ptr<CTitleBarHelper> titleBar, const QString& documentName);
    CCSDWrapper* deviceSelector() const { return m_selector.get(); }
    CTitleBarHelper* titleBar() const { return m_titleBar.get(); }
    const QString& deviceId() const { return m_deviceId; }
    const QString& deviceModel() const { return m_deviceModel; }

    // When no phone is selected, selects one silently if it can.
    void EnsureDeviceSelected();

    // Copies the item `itemId` of the phone `deviceId` into the temporary folder and opens it;
    // `folderReference` is the command line's "FolderID:n". A failure is shown and starts a new
    // message.
    void ReadFromPhoneFolder(const QString& itemId, const QString& deviceId, const QString& folderReference);

    // The send command: builds the message, chooses the phone and sends when the phone takes it.
    void SendToPhone();
    // The command line's send, to `device` when it is not empty; asks for recipients first.
    void SendToDevice(const QString& device);

    // PhoneFolderLink
    bool isPhoneFolderWithoutDevice(const QString& path) const override;
    bool saveToPhoneFolder(const QString& path, const PhoneItem& item) override;

    // CCSDWrapperListener
    void OnDeviceAttached(const QString& deviceId, const QString& model, const QString& name,
                          const QString& location, const QString& serial) override;
    void OnUnsupportedDeviceAttached() override;
    void OnDeviceDetached(const QString& deviceId) override;

private:
    struct PhoneChoice {
        QString deviceId;
        QString model;
    };
    std::optional<PhoneChoice> choosePhone();
    std::optional<PhoneChoice> targetPhone(const QString& target);
    QString copyToTemporaryFolder(const QString& idText, const QByteArray& bytes) const;
    void showText(std::uint32_t id, unsigned type, const QString& name = QString()) const;

    ConnectivityLoader& m_loader;
    Services m_services;
    CMMSController* m_document = nullptr;
    std::shared_ptr<engines::IUnknown> m_databaseObject;
    engines::IPhoneModelDatabase* m_database = nullptr;
    std::unique_ptr<CTitleBarHelper> m_titleBar;
    std::unique_ptr<CCSDWrapper> m_selector;
    QString m_deviceId;
    QString m_deviceModel;
    // The phone that the open phone item was read from: saving goes back there.
    QString m_itemDeviceId;
};
