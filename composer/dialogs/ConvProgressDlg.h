// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/dialogs/ConvProgressModel.h"

#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

class CKBitmapButton;
class DialogSkin;
class QProgressBar;

namespace engines {
class IConverterEngine;
}

// The modal progress of one sound or video conversion, on the dialog skin. The engine calls back
// on a thread of its own; its notifications reach the dialog only as queued calls on the UI
// thread, and none after the dialog is gone. Cancel asks the engine to stop and waits, with the
// event loop running, for its completion or at most kCancelWaitMs. UI thread only.
class CConvProgressDlg : public QDialog {
    Q_OBJECT
public:
    enum Control { kText = 1047, kProgress = 1046, kCancel = 2 };
    static constexpr int kCancelWaitMs = 10000;

    explicit CConvProgressDlg(QWidget* parent = nullptr);
    ~CConvProgressDlg() override;

    // Takes the engine's step count and registers for its notifications; call before Start.
    void AttachConverter(const std::shared_ptr<engines::IConverterEngine>& engine);
    // 1 (OK) when the conversion completed with 0, otherwise 2.
    int DoModal();
    // The completion's result (engines::ConversionResult); 9 after a cancel.
    std::uint32_t GetResult() const { return m_result; }
    std::uint32_t GetCompletionValue() const { return m_completionValue; }
    int barPosition() const;
    void setCancelWaitMs(int ms) { m_cancelWait.setInterval(ms); }

    // A notification of the engine, as the queued call delivers it.
    void ConverterCallback(std::uint32_t code, std::uint32_t first, std::uint32_t second);

    // Cancel, Escape and closing: asks the engine to stop and waits for it.
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Relay;

    void OnInitDialog();
    void finish(int code);
    void detach();

    std::unique_ptr<DialogSkin> m_skin;
    std::unique_ptr<CKBitmapButton> m_cancelButton;
    QProgressBar* m_bar = nullptr;
    std::shared_ptr<engines::IConverterEngine> m_engine;
    std::shared_ptr<Relay> m_relay; // shared with the engine's callbacks
    ConvProgressModel m_model;
    QTimer m_cancelWait;
    std::uint32_t m_result = 0;
    std::uint32_t m_completionValue = 0;
    std::optional<int> m_endCode; // the dialog's result, once the conversion has ended
    bool m_inModal = false;
};
