// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/dialogs/SendProgressDlg.h"

#include "composer/app/ZintroApp.h"
#include "composer/dialogs/internal/TransferAnimation.h"
#include "message/document/ErrorReporting.h"
#include "message/document/UserInterface.h"
#include "message/phone/ConnectivityLoader.h"
#include "platform/resources/ResourceChain.h"
#include "platform/suite/BitmapUtil.h"
#include "platform/suite/DialogBuilder.h"
#include "platform/suite/RtlHelper.h"

#include <QCloseEvent>
#include <QLabel>

#include <ctime>
#include <system_error>

namespace {

// Runs one message transfer on a worker thread behind a modal dialog. DoModal enters exec, the
// first show event starts the worker, and the worker posts its SendResult back to OnTransferDone,
// which ends the dialog and reports a failure. m_workerStarted and m_transferDone are used on the
// UI thread alone and together decide whether the user may close the window. Device, file and
// worker function must be set before DoModal, because the thread takes copies of them as it
// starts.
constexpr std::uint32_t kTemplate = 286;
constexpr std::uint32_t kMessageTextId = 61338;
constexpr std::uint32_t kCaptionId = 61339;
constexpr std::uint32_t kTransferFailedId = 61364;
constexpr int kBackgroundColor = 3;

// The worker used unless setWorker replaces it. It runs on the worker thread, so the time is read
// when the send begins, not when the dialog is built.
SendResult sendThroughTheLibrary(const SendJob& job)
{
    return TransferThread(job, ConnectivityLoader::instance(), std::time(nullptr));
}

QString text(const SendDialogContext& context, std::uint32_t id)
{
    return context.resources ? context.resources->string(id) : QString();
}

} // namespace

SendDialogContext SendDialogContext::fromApplication()
{
    // Without an application the context keeps its defaults, no user interface, no resources and a
    // white background; the direction is taken either way.
    SendDialogContext context;
    if (CZintroApp* app = zintroApp()) {
        context.ui = app;
        context.resources = &app->resources();
        context.background = app->GetColor(kBackgroundColor);
    }
    context.rightToLeft = g_bRightToLeft;
    return context;
}

CSendProgressDlg::CSendProgressDlg(const SendDialogContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_sendWork(sendThroughTheLibrary)
{
    if (context.resources) {
        const ResourceModule* module = context.resources->moduleWith(restype::kDialog, kTemplate);
        if (const auto dialogTemplate = CRTLHelper::FlipDialog(module, kTemplate, context.rightToLeft))
            DialogBuilder::build(*dialogTemplate, *this);
    }
    setWindowTitle(text(context, kCaptionId));
    if (auto* message = qobject_cast<QLabel*>(DialogBuilder::control(*this, kMessageText))) {
        message->setText(text(context, kMessageTextId));
        message->setWordWrap(true);
    }
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(CKBitmapUtil::toRgb(context.background)));
    setPalette(colours);
    setAutoFillBackground(true);
    placeAnimation();
}

CSendProgressDlg::~CSendProgressDlg()
{
    // Destroying a std::thread that is still joinable ends the program, so the worker is waited
    // for here if DoModal has not done it.
    if (m_worker.joinable())
        m_worker.join();
}

// The animation takes the placeholder's place; the dialog grows by what it needs beyond it,
// and the text below moves down with it.
void CSendProgressDlg::placeAnimation()
{
    QWidget* place = DialogBuilder::control(*this, kAnimationPlace);
    m_animation = new TransferAnimation(this);
    m_animation->setProperty("controlId", int(kAnimation));
    const QRect area = place ? place->geometry() : QRect(QPoint(8, 8), m_animation->sizeHint());
    // With a placeholder of 100 x 20 and a size hint of 120 x 50 the growth is 20 and 30: the
    // animation gets 120 x 50, the text moves down 30 and widens by 20, and the dialog grows by
    // both. A larger placeholder keeps its size, and without one the area is the hint itself, so
    // nothing grows.
    const int growWidth = std::max(0, m_animation->sizeHint().width() - area.width());
    const int growHeight = std::max(0, m_animation->sizeHint().height() - area.height());
    m_animation->setGeometry(area.x(), area.y(), area.width() + growWidth, area.height() + growHeight);
    if (place)
        place->hide();
    if (QWidget* message = DialogBuilder::control(*this, kMessageText)) {
        message->move(message->x(), message->y() + growHeight);
        message->resize(message->width() + growWidth, message->height());
    }
    setFixedSize(width() + growWidth, height() + growHeight);
    m_animation->start();
}

int CSendProgressDlg::DoModal()
{
    const int answer = exec();
    // After a transfer the result has already been posted by now, so this waits only for the
    // thread's last steps.
    if (m_worker.joinable())
        m_worker.join();
    return m_workerStarted ? answer : int(Rejected);
}

void CSendProgressDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can get more than one show event. The flags keep a second one from starting another
    // transfer, and since they are not reset, one dialog object sends once.
    if (!m_workerStarted && !m_transferDone)
        startWorker();
}

void CSendProgressDlg::startWorker()
{
    try {
        // job and work are copies, so the worker reads no member that the UI thread may change.
        // The queued call brings OnTransferDone to the UI thread.
        m_worker = std::thread([this, job = m_job, work = m_sendWork] {
            const SendResult result = work(job);
            // The dialog waits for this thread before it goes, so it is still there.
            QMetaObject::invokeMethod(this, [this, result] { OnTransferDone(result); }, Qt::QueuedConnection);
        });
        // Setting this after the thread has started is early enough: the queued OnTransferDone
        // cannot run before control returns to the event loop.
        m_workerStarted = true;
    } catch (const std::system_error&) {
        m_transferDone = true;
        done(Rejected);
    }
}

void CSendProgressDlg::reject()
{
    // Closing is refused only between the start of the worker and its report; closeEvent applies
    // the same test.
    if (m_transferDone || !m_workerStarted)
        QDialog::reject();
}

void CSendProgressDlg::closeEvent(QCloseEvent* event)
{
    if (m_transferDone || !m_workerStarted)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void CSendProgressDlg::OnTransferDone(SendResult result)
{
    // Set before done(), so that reject and closeEvent no longer hold the window from here on.
    m_transferDone = true;
    m_animation->stop();
    // done() hides the dialog, but exec returns only after this handler does, so a failure is
    // reported while DoModal's caller is still waiting.
    done(result.status == kSendDone ? Accepted : Rejected);
    if (result.status != kSendDone)
        showFailure(result);
}

void CSendProgressDlg::showFailure(const SendResult& result) const
{
    UserInterface* ui = m_context.ui;
    // Without a user interface the failure is silent and shows only in DoModal's answer.
    if (!ui)
        return;
    switch (result.status) {
    case kSendConnectivityFailed:
        ShowConnectivityError(*ui, result.code);
        break;
    case kSendFileUnreadable:
        ShowFileError(*ui, FileErrorCause::None, m_job.filePath);
        break;
    default:
        // The status is written in hexadecimal: 26 ends the text with "Error: 0x1a".
        ui->messageBox(ui->text(kTransferFailedId) + QStringLiteral("\n Error: 0x") + QString::number(result.status, 16),
                       mb::kIconExclamation | mb::kOk);
        break;
    }
}
