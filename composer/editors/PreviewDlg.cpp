// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/editors/PreviewDlg.h"

#include "composer/app/ZintroApp.h"
#include "composer/controls/DialogSkin.h"
#include "composer/controls/PreviewControl.h"
#include "composer/controls/SkinnedButton.h"
#include "composer/dialogs/internal/DialogResources.h"
#include "platform/suite/BitmapButton.h"
#include "platform/suite/DialogBuilder.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Builds a modal dialog from a template, puts a preview pane sized for the message's screen in
// place of the placeholder and loads the message into it. The module, presentation size and file
// must be set before DoModal, because OnInitDialog reads them once while it makes the pane.
// Closing by either kind of button goes through accept, and done closes the pane before the dialog
// ends.
constexpr std::uint32_t kTemplate = 173;
constexpr std::uint32_t kCaption = 61211;
constexpr std::uint32_t kCloseText = 61252;
constexpr unsigned kHelpContext = 2003;
constexpr std::uint32_t kDisplayColour = 0xFFFFFF;

} // namespace

CPreviewDlg::CPreviewDlg(QWidget* parent) : QDialog(parent)
{
    if (const auto t = dialogTemplate(kTemplate))
        DialogBuilder::build(*t, *this);
}

CPreviewDlg::~CPreviewDlg() = default;

int CPreviewDlg::DoModal()
{
    OnInitDialog();
    // Gives 1 when a close button ended the dialog and 2 when it was rejected, as by Escape.
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CPreviewDlg::PreviewMessage(CModuleHelper& player, const QString& path, QSize screen, QWidget* parent)
{
    CPreviewDlg dialog(parent);
    dialog.SetModule(&player);
    dialog.SetPresentationSize(screen.width(), screen.height());
    dialog.SetFile(path);
    dialog.DoModal();
}

void CPreviewDlg::OnInitDialog()
{
    m_skin = std::make_unique<DialogSkin>(g_bRightToLeft, dialogResources(), dialogBackground());
    m_skin->attach(this);
    // Done before the placeholder's geometry is read below, so that the pane takes over any shift.
    for (int id : {int(kPlaceholder), int(kClose)})
        m_skin->moveOutOfBand(this, id);
    setWindowTitle(dialogText(kCaption));
    QWidget* placeholder = DialogBuilder::control(*this, kPlaceholder);
    QWidget* close = DialogBuilder::control(*this, kClose);
    // Connected in advance, so that the plain button still closes the dialog when no skinned one
    // replaces it below.
    if (auto* button = qobject_cast<QAbstractButton*>(close))
        connect(button, &QAbstractButton::clicked, this, &QDialog::accept);
    if (placeholder && close) {
        placeholder->hide();
        const QRect area = placeholder->geometry();
        m_control = new CPreviewControl(dialogResources(), m_client);
        m_control->SetColors(kDisplayColour, dialogBackground());
        m_control->Create(this, area, windowTitle());
        const QSize paneSize = CPreviewControl::CalcWindowSize(m_presentation);
        // The dialog grows by what the pane needs beyond the placeholder. For a placeholder of
        // 200x200 and a pane of 240x320 the growth is 40x120, so the close button moves 20 right,
        // keeping its relative centre, and 120 down.
        const QSize growth = paneSize - area.size();
        resize(size() + growth);
        close->move(close->x() + growth.width() / 2, close->y() + growth.height());
        m_control->setGeometry(QRect(area.topLeft(), paneSize));
        m_control->LoadFile(m_file);
    }
    m_closeButton = ReplaceDialogButton(this, kClose, dialogText(kCloseText), dialogResources());
    if (m_closeButton)
        connect(m_closeButton.get(), &CKBitmapButton::commandIssued, this, &QDialog::accept);
    else if (auto* button = qobject_cast<QAbstractButton*>(close))
        button->setText(dialogText(kCloseText));
    // Fixed only now, because a fixed size set earlier would hold back the resize for the pane.
    setFixedSize(size());
}

void CPreviewDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_skin)
        m_skin->paint(painter, rect());
}

void CPreviewDlg::keyPressEvent(QKeyEvent* event)
{
    if (!openHelpOnF1(*event, kHelpContext))
        QDialog::keyPressEvent(event);
}

void CPreviewDlg::done(int result)
{
    // The engine lets go of the pane before the pane goes.
    if (m_control)
        m_control->Close();
    QDialog::done(result);
}
