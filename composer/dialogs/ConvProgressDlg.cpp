// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/ConvProgressDlg.h"

#include "composer/app/ZintroApp.h"
#include "composer/controls/DialogSkin.h"
#include "composer/controls/SkinnedButton.h"
#include "composer/dialogs/internal/DialogResources.h"
#include "platform/engines/ConverterEngine.h"
#include "platform/suite/BitmapButton.h"
#include "platform/suite/DialogBuilder.h"
#include "platform/suite/MessageBoxTypes.h"

#include <QAbstractButton>
#include <QPainter>
#include <QProgressBar>

#include <mutex>

using namespace engines;

namespace {

// Runs the modal window that follows one conversion and can cancel it. Engine notifications pass
// through a relay that queues them to the dialog's thread, where progress moves the bar and a
// completion ends the dialog. Completion, cancel and the cancel timeout all end in finish, which
// acts only once, lets go of the engine and closes the window. The engine must be attached before
// the modal loop is started.
constexpr std::uint32_t kTemplate = 184;
constexpr std::uint32_t kCaptionText = 61260;
constexpr std::uint32_t kBodyText = 61261;
constexpr std::uint32_t kCancelLabel = 61262;
constexpr std::uint32_t kFailedText = 61290;
// A completion result: the engine failed and leaves the telling to the dialog.
constexpr std::uint32_t kFailedWithMessage = 14;
// The engine's registrations: the second argument, and the units of a progress step.
constexpr std::uint32_t kCallbackFlags = 3;

} // namespace

// Hands the engine's notifications, from whatever thread, to the dialog as queued calls, until
// the dialog lets go of it.
class CConvProgressDlg::Relay {
public:
    explicit Relay(CConvProgressDlg* dialog) : m_dialog(dialog) {}

    void post(std::uint32_t code, std::uint32_t first, std::uint32_t second)
    {
        // Held across the check and the queuing, so release cannot clear the dialog between the
        // two.
        std::lock_guard lock(m_lock);
        if (m_dialog)
            QMetaObject::invokeMethod(
                m_dialog, [dialog = m_dialog, code, first, second] { dialog->ConverterCallback(code, first, second); },
                Qt::QueuedConnection);
    }
    // After this no further call is queued; those already queued die with the dialog.
    void release()
    {
        std::lock_guard lock(m_lock);
        m_dialog = nullptr;
    }

private:
    std::mutex m_lock;
    CConvProgressDlg* m_dialog;
};

CConvProgressDlg::CConvProgressDlg(QWidget* parent) : QDialog(parent)
{
    // Without the template the dialog has no controls, which is why the bar and the button are
    // tested before use.
    if (const auto t = dialogTemplate(kTemplate))
        DialogBuilder::build(*t, *this);
    m_bar = qobject_cast<QProgressBar*>(DialogBuilder::control(*this, kProgress));
    if (m_bar)
        m_bar->setTextVisible(false);
    m_cancelWait.setSingleShot(true);
    m_cancelWait.setInterval(kCancelWaitMs);
    // Runs when the engine has not reported its end in time after a cancel; the dialog then ends
    // as cancelled by itself.
    connect(&m_cancelWait, &QTimer::timeout, this, [this] {
        m_result = kConversionCancelled;
        finish(QDialog::Rejected);
    });
    OnInitDialog();
}

CConvProgressDlg::~CConvProgressDlg()
{
    // The engine may still hold the callback, so the relay must forget this dialog before it is
    // gone.
    detach();
}

void CConvProgressDlg::OnInitDialog()
{
    m_skin = std::make_unique<DialogSkin>(g_bRightToLeft, dialogResources(), dialogBackground());
    m_skin->attach(this);
    for (int id : {int(kProgress), int(kText), int(kCancel)})
        m_skin->moveOutOfBand(this, id);
    setWindowTitle(dialogText(kCaptionText));
    setControlTexts(*this, {{kText, kBodyText}, {kCancel, kCancelLabel}});
    // Comes after the skin has moved the controls, because the new button copies the place of the
    // one it covers. The plain control's click is connected below only when there is no skinned
    // button, so one click gives one reject.
    m_cancelButton = ReplaceDialogButton(this, kCancel, dialogText(kCancelLabel), dialogResources());
    if (m_cancelButton)
        connect(m_cancelButton.get(), &CKBitmapButton::commandIssued, this, [this] { reject(); });
    else if (auto* plain = DialogBuilder::control(*this, kCancel))
        connect(qobject_cast<QAbstractButton*>(plain), &QAbstractButton::clicked, this, [this] { reject(); });
}

void CConvProgressDlg::AttachConverter(const std::shared_ptr<IConverterEngine>& engine)
{
    // Lets go of an earlier engine first, so its notifications cannot mix with those of the new
    // one.
    detach();
    m_engine = engine;
    std::vector<std::uint32_t> items;
    if (m_engine)
        m_engine->GetItems(items);
    // The item count is capped at 16 bits: 70,000 items count as 65,535.
    m_model.reset(std::uint16_t(std::min<std::size_t>(items.size(), 0xFFFF)));
    if (m_bar) {
        m_bar->setRange(0, m_model.range());
        m_bar->setValue(0);
    }
    if (!m_engine)
        return;
    m_relay = std::make_shared<Relay>(this);
    // The callback shares ownership of the relay and never touches the dialog directly, so a late
    // call from the engine still finds a valid object.
    const engines::ConverterCallback callback = [relay = m_relay](std::uint32_t code, std::uint32_t first,
                                                         std::uint32_t second, std::uint32_t) {
        relay->post(code, first, second);
    };
    m_engine->SetProgressCallback(callback, kCallbackFlags, ConvProgressModel::kUnitsPerStep);
    m_engine->SetCompletionCallback(callback, kCallbackFlags, kConversionFinished);
}

void CConvProgressDlg::detach()
{
    // Released before the callbacks are withdrawn, so a notification arriving in between finds no
    // dialog.
    if (m_relay)
        m_relay->release();
    m_relay.reset();
    if (m_engine) {
        m_engine->SetProgressCallback({}, kCallbackFlags, ConvProgressModel::kUnitsPerStep);
        m_engine->SetCompletionCallback({}, kCallbackFlags, kConversionFinished);
    }
    m_engine.reset();
}

int CConvProgressDlg::DoModal()
{
    // A completion that came before the window ends it at once.
    if (!m_endCode) {
        m_inModal = true;
        exec();
        m_inModal = false;
    }
    // Anything but an accepted end, including a window closed with no end code, counts as
    // rejected.
    return m_endCode == int(QDialog::Accepted) ? QDialog::Accepted : QDialog::Rejected;
}

int CConvProgressDlg::barPosition() const
{
    return m_bar ? m_bar->value() : 0;
}

void CConvProgressDlg::ConverterCallback(std::uint32_t code, std::uint32_t first, std::uint32_t second)
{
    if (m_endCode)
        return; // the conversion is over; late notifications change nothing
    if (code != kConversionFinished) {
        // The model turns the notification into a bar position; when it yields none, the bar stays
        // put.
        if (const auto position = m_model.apply(code, first); position && m_bar)
            m_bar->setValue(*position);
        return;
    }
    // Stored before finish, so both values are ready when the modal loop returns.
    m_result = first;
    m_completionValue = second;
    if (first == kConversionDone) {
        finish(QDialog::Accepted);
        return;
    }
    // Ended first, so that a notification arriving while the message shows finds it over.
    finish(QDialog::Rejected);
    if (first == kFailedWithMessage) {
        if (const QString text = dialogText(kFailedText); !text.isEmpty())
            if (CZintroApp* app = zintroApp())
                app->DoMessageBox(text, mb::kIconExclamation | mb::kOk);
    }
}

void CConvProgressDlg::finish(int code)
{
    // The first end wins: a cancel timeout after a completion, or the reverse, cannot change the
    // outcome.
    if (m_endCode)
        return;
    m_endCode = code;
    m_cancelWait.stop();
    unsetCursor();
    detach();
    // Outside the modal loop only the code is kept, and DoModal returns it without showing the
    // window.
    if (m_inModal)
        done(code);
}

void CConvProgressDlg::reject()
{
    // Already ended, so this only closes the window and leaves the result alone.
    if (m_endCode) {
        QDialog::reject();
        return;
    }
    // With no engine there is nothing to wait for, so the cancel takes effect at once.
    if (!m_engine) {
        m_result = kConversionCancelled;
        finish(QDialog::Rejected);
        return;
    }
    // A repeated cancel neither calls the engine again nor restarts the wait.
    if (m_model.cancelPending())
        return;
    setCursor(Qt::WaitCursor);
    m_model.setCancelPending();
    // The dialog stays open until the engine reports its end or the wait runs out. A notification
    // raised inside this call is only queued, so finish cannot drop the engine while it is still
    // running.
    m_engine->Cancel();
    m_cancelWait.start();
}

void CConvProgressDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole dialog area is painted, whatever part the event asks for.
    if (m_skin)
        m_skin->paint(painter, rect());
}
