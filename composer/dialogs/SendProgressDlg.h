// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "message/phone/SendWorker.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <thread>

class ResourceChain;
class TransferAnimation;
class UserInterface;

// What the send dialog takes from the application.
struct SendDialogContext {
    UserInterface* ui = nullptr;              // shows the failures; none without
    const ResourceChain* resources = nullptr; // dialog template 286 and the texts
    std::uint32_t background = 0xFFFFFF;      // COLORREF
    bool rightToLeft = false;

    // The application's: its resources, its colour 3 and its language's direction.
    static SendDialogContext fromApplication();
};

// The modal dialog under which a message file is sent to a phone. Its worker thread starts once
// the window exists and sends the file (TransferThread); the dialog ends only when the worker
// reports, so Esc and Close cannot lose the result, and then waits for the worker. A failure is
// shown after the dialog has closed. UI thread.
class CSendProgressDlg : public QDialog {
    Q_OBJECT
public:
    enum Control { kMessageText = 1078, kAnimationPlace = 1088, kAnimation = 62006 };
    // The send itself; tests replace it.
    using Worker = std::function<SendResult(const SendJob&)>;

    explicit CSendProgressDlg(const SendDialogContext& context, QWidget* parent = nullptr);
    ~CSendProgressDlg() override;

    void SetDeviceId(const QString& deviceId) { m_job.deviceId = deviceId; }
    void SetFilePath(const QString& filePath) { m_job.filePath = filePath; }
    void setWorker(Worker worker) { m_sendWork = std::move(worker); }

    // Runs the dialog and the send. Accepted when the phone took the message; Rejected when the
    // send failed (the failure has been shown) or could not be started.
    int DoModal();

    // Esc and Close: the transfer cannot be stopped, so they wait for it.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void placeAnimation();
    void startWorker();
    void OnTransferDone(SendResult result);
    void showFailure(const SendResult& result) const;

    SendDialogContext m_context;
    SendJob m_job;
    Worker m_sendWork;
    TransferAnimation* m_animation = nullptr;
    std::thread m_worker;
    bool m_workerStarted = false;
    bool m_transferDone = false;
};
