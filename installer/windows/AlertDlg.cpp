// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/AlertDlg.h"

#include "installer/config/SkinImage.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/WindowMessage.h"

#include <QFontMetrics>
#include <QPainter>

#include <vector>

namespace {

// Shows a message box and returns the id of the command that ended it. DoModal() stores the text
// and type and measures the text before runModal(), because the window's handlers read these
// fields: the Create message makes the buttons from m_type, and painting uses m_text and
// m_textRect. A Command message then ends the dialog.
constexpr std::uint32_t kWarningIcon = 728;
constexpr QPoint kWarningIconAt(29, 51);

struct Answer {
    int controlId;
    std::uint32_t textId;
    std::uint32_t iconId;
};

constexpr Answer kOk{1, 20111, 722};
// Looks like kOk but returns 6, the same id as Yes, so a caller of type 1 gets 6 for OK.
constexpr Answer kOkYes{6, 20111, 722};
constexpr Answer kCancel{2, 20104, 713};
constexpr Answer kAbort{3, 20244, 713};
constexpr Answer kRetry{4, 20243, 726};
constexpr Answer kContinue{5, 20106, 724};
constexpr Answer kYes{6, 20242, 722};
constexpr Answer kNo{7, 20110, 713};
// Same text and icon as kRetry, but with its own id: type 6 returns 10 here, and 11 instead of 5
// for kGoOn.
constexpr Answer kTryAgain{10, 20243, 726};
constexpr Answer kGoOn{11, 20106, 724};

std::vector<Answer> answersOf(int type)
{
    // Higher bits are ignored: 0x34 gives 4, hence Yes and No.
    switch (type & 0xF) {
    case 0: return {kOk};
    case 1: return {kOkYes, kCancel};
    case 2: return {kAbort, kRetry, kContinue};
    case 3: return {kYes, kNo, kCancel};
    case 4: return {kYes, kNo};
    case 5: return {kRetry, kCancel};
    case 6: return {kCancel, kTryAgain, kGoOn};
    default: return {};
    }
}

} // namespace

CAlertDlg::CAlertDlg()
    : SkinDialog(g_bUseSystemFont)
{
}

CAlertDlg::~CAlertDlg() = default;

int CAlertDlg::DoModal(QWidget* parent, const QString& text, const QString& title, int type)
{
    m_text = text;
    m_type = type;
    // The text wraps at 339 - 78 = 261 pixels. The height of 0 does not limit it, since
    // boundingRect() returns the space the text needs. Only the measured size is used; the
    // position comes from the constants.
    const QRect measured = QFontMetrics(textFont()).boundingRect(
        QRect(kTextLeft, 0, kTextRight - kTextLeft, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    m_textRect = QRect(kTextLeft, kTextTop, measured.width(), measured.height());
    // QRect::bottom() is the last row inside, hence the + 1: a text 40 high ends at 90, and 91 +
    // 90 = 181 is passed.
    return runModal(parent, QStringLiteral("KAlertDlgClass"), title, m_textRect.bottom() + 1 + 90);
}

void CAlertDlg::createButtons()
{
    // The object is used again for further alerts, so the buttons of the previous type must go
    // first.
    clearButtons();
    std::vector<CSkinButton*> answers;
    for (const Answer& answer : answersOf(m_type))
        answers.push_back(&addButton(answer.controlId, answer.textId, answer.iconId));
    placeButtons(answers);
    // Added after placeButtons(), so that it does not take part in placing the answers.
    addButton(kCloseId, 0, 0);
}

void CAlertDlg::paint()
{
    QPainter painter(GetHandle());
    paintFrame(painter, QRect(39, 7, 161, 23));
    if (m_warningIcon) {
        const QSize size(m_warningIcon->GetWidth(CSkinImage::Picture), m_warningIcon->GetHeight(CSkinImage::Picture));
        const QPoint at = physical(QRect(kWarningIconAt, size)).topLeft();
        painter.drawImage(at, composedOverFrame(m_warningIcon, at));
    }
    paintBodyText(painter, m_textRect, m_text);
}

bool CAlertDlg::WindowProc(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        paint();
        return true;
    }
    WindowMessage* message = WindowMessage::From(event);
    if (message && message->Message() == wm::Create) {
        ApplyLayout();
        loadImages();
        m_warningIcon = SkinPicture(kWarningIcon);
        createButtons();
        return true;
    }
    if (message && message->Message() == wm::Command) {
        // The low 16 bits hold the control id, so every command ends the dialog, whichever control
        // sent it.
        endDialog(static_cast<int>(message->WParam() & 0xFFFF));
        return true;
    }
    return handleCommonEvent(event);
}
