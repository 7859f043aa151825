// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/InstallerPage.h"

#include "installer/config/Configuration.h"
#include "installer/config/InstallerObjects.h"
#include "installer/config/SkinImage.h"
#include "installer/config/TextFormat.h"
#include "installer/pages/PageController.h"
#include "installer/pages/StepBar.h"
#include "installer/pages/internal/Blend.h"
#include "installer/windows/AlertDlg.h"
#include "installer/windows/HelpPopup.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/SkinDialog.h"
#include "installer/windows/WindowMessage.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// Gives the wizard's pages their common behaviour: it builds the page window and its buttons,
// paints the frame and turns window events into page actions. WindowProc is the entry for events;
// Alt+arrow and PostNext post a command message that comes back through it to OnCommand, which
// calls the controller in g_pMainWindow. The operation mode and the help-open flag are globals
// shared by the pages. CreatePage has to run before a page is shown or painted, since the window,
// pictures, fonts and buttons come from it.
PageController* g_pMainWindow = nullptr;
// Written by CreatePage and again when the maintenance page starts an operation. Pages read it
// while painting, so it has to hold the mode of the current operation, not the one a page was
// created with.
std::uint8_t g_operationMode = 0;
// One flag for all pages: while the help of one page is open, openHelp does nothing on another.
bool g_bHelpPopupOpen = false;
CStepBar* g_pStepBar = nullptr;

// The pointer is not owned. While it is null the product name is empty and OnCommand ignores
// commands.
void SetMainWindow(PageController* controller)
{
    g_pMainWindow = controller;
}

namespace {

constexpr std::uint32_t kBackgroundImage = 729;
constexpr std::uint32_t kApplicationIcon = 701;
constexpr std::uint32_t kNextIcon = 724;
constexpr std::uint32_t kNextDisabledIcon = 792;
constexpr std::uint32_t kBackIcon = 717;
constexpr std::uint32_t kBackDisabledIcon = 790;
constexpr std::uint32_t kCancelIcon = 713;
constexpr std::uint32_t kCancelDisabledIcon = 789;
constexpr std::uint32_t kHelpIcon = 715;
constexpr std::uint32_t kCloseTooltip = 20105;
constexpr std::uint32_t kHelpTooltip = 20268;
constexpr std::uint32_t kBackTooltip = 20102;
constexpr std::uint32_t kCancelTooltip = 20104;
constexpr std::uint32_t kNextTooltip = 20109;
constexpr std::uint32_t kCloseQuestion = 20120;
constexpr int kAlertYesNo = 4;
// Compared with the result of Alert. A silent page gets 0 from there, which does not count as a
// yes.
constexpr int kAnswerYes = 6;
constexpr int kCancelAnswer = 2;
// The top byte, alpha in a QRgb, is 0 here; QColor::fromRgb ignores it and gives an opaque colour.
constexpr QRgb kTitleColour = 0xF5F5F5;
constexpr QPoint kTitleAt(20, 40);
constexpr QRect kProductNameRect(39, 7, 361, 23);
constexpr int kTextLeft = 38;
constexpr int kHeadingTop = 90;
constexpr int kRightMargin = 76;

// A command packs two 16-bit values, the control id in the low half and the notification code in
// the high half: 0x00010064 is id 100 with code 1.
int commandId(quintptr wParam)
{
    return static_cast<int>(wParam & 0xFFFF);
}

int notificationCode(quintptr wParam)
{
    return static_cast<int>((wParam >> 16) & 0xFFFF);
}

} // namespace

using pages::BestBitmap;
using pages::BlendedOver;
using pages::PictureSize;

CInstallerPage::CInstallerPage(QString pageName)
    : m_pageName(std::move(pageName))
{
}

CInstallerPage::~CInstallerPage()
{
    // The buttons and the popup live in the page window: they go before it.
    m_helpPopup.reset();
    m_next.reset();
    m_back.reset();
    m_cancel.reset();
    m_close.reset();
    m_help.reset();
}

QString CInstallerPage::text(std::uint32_t id)
{
    return LanguageText(id);
}

// The product name is passed twice so that a text can name it in two places.
QString CInstallerPage::textWithProduct(std::uint32_t id)
{
    const QString product = g_pMainWindow ? g_pMainWindow->GetProductName() : QString();
    return FormatText(LanguageText(id), {product, product});
}

// The order matters: the background's size becomes the window's size, CreateFonts and the buttons
// need the window, and createButtons looks at m_helpPopup to decide whether there is a Help
// button.
QWidget* CInstallerPage::CreatePage(QWidget* parentWindow, int mode)
{
    g_operationMode = static_cast<std::uint8_t>(mode);
    m_background = SkinPicture(kBackgroundImage);
    RegisterPageClass();
    const QString product = g_pMainWindow ? g_pMainWindow->GetProductName() : QString();
    CreateWindowObject({QString::fromUtf16(kPageClassName), product, WindowStyle::Popup, false, false,
                        QRect(QPoint(100, 100), PictureSize(m_background)), parentWindow, 0});
    ApplyLayout();
    CreateFonts();
    const CConfiguration* configuration = GetConfiguration();
    // One configured link is enough. With neither, m_helpPopup stays null, no Help button is made
    // and F1 opens nothing.
    if (!m_helpPopup && GetHandle() && configuration
        && (!configuration->GetHelpLinkUserGuide().isEmpty() || !configuration->GetHelpLinkFaq().isEmpty())) {
        m_helpPopup = std::make_unique<CHelpPopup>(this);
        m_helpPopup->SetLinks(configuration->GetHelpLinkUserGuide(), configuration->GetHelpLinkFaq());
    }
    createButtons();
    // Hidden, not left out: LayoutButtons places Cancel only when all three buttons exist, and the
    // help code uses Back and Next without a null check.
    if (mode != kModeInstall) {
        m_next->Hide();
        m_back->Hide();
    }
    m_icon = SkinPicture(kApplicationIcon);
    m_alert = std::make_unique<CAlertDlg>();
    return GetHandle();
}

void CInstallerPage::createButtons()
{
    const bool rtl = g_bLayoutRTL;
    auto make = [this](int id, int kind) {
        auto button = std::make_unique<CSkinButton>(this, id);
        button->Create();
        button->SetKind(kind);
        button->SetImage(m_background, true);
        return button;
    };
    m_next = make(kNextButton, kButtonKindNormal);
    // In a right-to-left layout the two arrows trade pictures, enabled and disabled alike; ids,
    // tooltips and commands stay the same.
    m_next->SetIcon(rtl ? kBackIcon : kNextIcon);
    m_next->SetStateIcon(kButtonDisabled, rtl ? kBackDisabledIcon : kNextDisabledIcon);
    m_next->SetState(kButtonDefault);
    m_cancel = make(kCancelButton, kButtonKindNormal);
    m_cancel->SetIcon(kCancelIcon);
    m_cancel->SetStateIcon(kButtonDisabled, kCancelDisabledIcon);
    m_close = make(kCloseButton, kButtonKindClose);
    m_close->SetTextId(kCloseTooltip);
    m_back = make(kBackButton, kButtonKindNormal);
    m_back->SetIcon(rtl ? kNextIcon : kBackIcon);
    m_back->SetStateIcon(kButtonDisabled, rtl ? kNextDisabledIcon : kBackDisabledIcon);
    if (m_helpPopup) {
        m_help = make(kHelpButton, kButtonKindNormal);
        m_help->SetIcon(kHelpIcon);
        m_help->SetTextId(kHelpTooltip);
    }
    m_back->SetTextId(kBackTooltip);
    m_cancel->SetTextId(kCancelTooltip);
    m_next->SetTextId(kNextTooltip);
    // Comes last because it reads the sizes of the finished buttons.
    LayoutButtons();
}

// Next and Back are spaced by Cancel's width, so the three are taken to be equally wide. On a page
// 600 wide with buttons 40 wide, Cancel is centred at 600 - 20 - 20 = 560, the step is 55, and
// Next and Back land at 505 and 450 with 15 pixels between neighbours.
void CInstallerPage::LayoutButtons()
{
    const int width = GetClientWidth();
    const int height = GetClientHeight();
    if (m_back && m_cancel && m_next) {
        const int w = m_cancel->GetClientWidth();
        const int h = m_cancel->GetClientHeight();
        const int cancelX = width - w / 2 - 20;
        const int y = height - h / 2 - 10;
        const int step = 2 * (w / 2) + 15;
        m_cancel->CenterAt(cancelX, y);
        m_next->CenterAt(cancelX - step, y);
        m_back->CenterAt(cancelX - 2 * step, y);
    }
    if (m_close)
        m_close->CenterAt(width - m_close->GetClientWidth() / 2 - 9, m_close->GetClientHeight() / 2 + 7);
    if (m_help)
        m_help->CenterAt(m_help->GetClientWidth() / 2 + 20, height - m_help->GetClientHeight() / 2 - 10);
}

void CInstallerPage::CreateFonts()
{
    const bool system = g_bUseSystemFont;
    m_captionFont = InstallerFont(17, system);
    m_headingFont = InstallerFont(19, system);
    m_bodyFont = InstallerFont(15, system);
    m_smallFont = InstallerFont(system ? 13 : 11, system);
    if (system && GetHandle())
        GetHandle()->setFont(m_bodyFont);
}

// Null for an unknown id, for a button before CreatePage, and for Help when no link is configured.
// The page keeps ownership.
CSkinButton* CInstallerPage::GetButton(int id) const
{
    switch (id) {
    case kNextButton: return m_next.get();
    case kBackButton: return m_back.get();
    case kCancelButton: return m_cancel.get();
    case kCloseButton: return m_close.get();
    case kHelpButton: return m_help.get();
    default: return nullptr;
    }
}

void CInstallerPage::Update()
{
    if (GetHandle())
        GetHandle()->update();
}

void CInstallerPage::Hide()
{
    CWindow::Hide();
    m_shown = false;
}

void CInstallerPage::Show(int x, int y)
{
    m_shown = true;
    // PostNext is virtual, so a derived page chooses what its silent run does: the interruption
    // page sends Cancel, the maintenance page one of its choices.
    if (m_silent) {
        PostNext();
        return;
    }
    // A zero in either coordinate leaves the window where it is, so (0, 200) does not move it to
    // the left edge.
    if (x != 0 && y != 0)
        Move(x, y);
    CWindow::Show();
}

// A message instead of a direct call, so that it passes through WindowProc and reaches the
// OnCommand of the derived page.
void CInstallerPage::PostNext()
{
    PostWindowMessage(GetHandle(), wm::Command, MakeWParam(kNextButton, kButtonClicked));
}

void CInstallerPage::SetBusy(bool busy)
{
    m_busy = busy;
    if (GetHandle())
        GetHandle()->setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
}

int CInstallerPage::Alert(const QString& alertText, int type)
{
    // A silent run must not wait for an answer; the 0 matches no button the callers test for.
    if (m_silent || !m_alert)
        return 0;
    const QString title = g_pMainWindow ? g_pMainWindow->GetProductName() : QString();
    return m_alert->DoModal(GetHandle(), alertText, title, type);
}

void CInstallerPage::CloseAlert()
{
    if (m_alert && m_alert->GetHandle())
        PostWindowMessage(m_alert->GetHandle(), wm::Command, MakeWParam(kCancelAnswer, kButtonClicked));
}

// Mirrors a rectangle across the page in a right-to-left layout: at x 38 and 100 wide on a page
// 600 wide it moves to 600 - 38 - 100 = 462. Doing it twice gives the first rectangle back, which
// is how drawText returns left-to-right coordinates.
QRect CInstallerPage::physical(const QRect& rect) const
{
    if (!GetHandle() || GetHandle()->layoutDirection() != Qt::RightToLeft)
        return rect;
    return QRect(GetClientWidth() - rect.x() - rect.width(), rect.y(), rect.width(), rect.height());
}

QRect CInstallerPage::drawText(QPainter& painter, const QRect& rect, int flags, const QString& content) const
{
    const bool rtl = GetHandle() && GetHandle()->layoutDirection() == Qt::RightToLeft;
    // A horizontal alignment given in flags wins and is not mirrored; without one the text goes to
    // the side where reading starts.
    const int side = (flags & Qt::AlignHorizontal_Mask) ? 0 : (rtl ? Qt::AlignRight : Qt::AlignLeft);
    QRect used;
    // Sides are meant as seen: the painter's right-to-left direction must not swap them again.
    painter.drawText(physical(rect), flags | side | Qt::AlignAbsolute, content, &used);
    return physical(used);
}

// The returned band is the space reserved for the body, not the area its text fills, in
// left-to-right coordinates. The painter is left with the body font.
QRect CInstallerPage::paintHeading(QPainter& painter, const QString& heading, const QString& body, int bodyHeight)
{
    const int right = GetClientWidth() - kRightMargin;
    painter.setFont(m_headingFont);
    // The height of the wrapped heading decides where the body starts, so a longer translation
    // pushes the body down.
    const QRect measured = QFontMetrics(m_headingFont)
                               .boundingRect(QRect(kTextLeft, kHeadingTop, right - kTextLeft, GetClientHeight()),
                                             Qt::TextWordWrap, heading);
    drawText(painter, measured, Qt::TextWordWrap, heading);
    painter.setFont(m_bodyFont);
    // Never lower than one line, or the descenders of a one-line band are cut off.
    const int height = std::max(bodyHeight, QFontMetrics(m_bodyFont).height());
    // QRect's bottom is the last row inside, hence the + 1. A heading 24 pixels high covers rows
    // 90 to 113, so the body starts at 131 and with a height of 40 ends at 170.
    const QRect band(QPoint(kTextLeft, measured.bottom() + 1 + 17), QPoint(right, measured.bottom() + 17 + height));
    // Keeps the clip to the body; without the restore, whatever a derived page paints next would
    // be cut off.
    painter.save();
    painter.setClipRect(physical(band));
    drawText(painter, band, Qt::TextWordWrap, body);
    painter.restore();
    return band;
}

// The background goes first because the rest lies on it. The black pen and body font set at the
// end are what a derived page finds when it goes on painting.
void CInstallerPage::Paint(QPainter& painter)
{
    const QImage background = BestBitmap(m_background);
    if (!background.isNull())
        painter.drawImage(QPoint(0, 0), background);
    painter.setFont(m_bodyFont);
    painter.setPen(QColor::fromRgb(kTitleColour));
    drawText(painter, QRect(kTitleAt, QPoint(GetClientWidth() - 1, GetClientHeight() - 1)), Qt::AlignTop,
             m_titleLine);
    if (g_pStepBar && m_stepBarShown) {
        // The left edge in the left-to-right layout. Mirrored, the bar's width cancels out and x
        // becomes 10.
        const int x = GetClientWidth() - g_pStepBar->GetWidth() - 10;
        g_pStepBar->Paint(painter, physical(QRect(x, 31, g_pStepBar->GetWidth(), 1)).x(), 31);
    }
    if (m_icon) {
        const QPoint at = physical(QRect(QPoint(5, 5), PictureSize(m_icon))).topLeft();
        // Blended with the background at the mirrored place, because the background itself is
        // drawn unmirrored from (0, 0).
        painter.drawImage(at, BlendedOver(m_icon, m_background, at));
    }
    painter.setFont(m_captionFont);
    drawText(painter, kProductNameRect, Qt::AlignVCenter, GetText());
    painter.setPen(Qt::black);
    painter.setFont(m_bodyFont);
}

// Ids other than the common buttons are ignored, so a derived page has to handle its own controls
// before calling this.
void CInstallerPage::OnDrawItem(const DrawItem& item)
{
    CSkinButton* button = GetButton(item.controlId);
    if (!button)
        return;
    if (item.action == DrawAction::Focus) {
        // Focus only changes the look of a usable button; a disabled one keeps its state.
        if (item.focused && button->GetState() != kButtonDisabled)
            button->SetState(kButtonFocused);
        else if (!item.focused && button->GetState() == kButtonFocused)
            button->SetState(kButtonRestore);
    } else if (item.action == DrawAction::Entire) {
        button->Paint(item);
    }
}

// Reached from the Help button and from F1. Back and Next serve as their own storage: the value
// takes the state to restore, and the checked flag tells closeHelp to restore it.
void CInstallerPage::openHelp()
{
    if (!m_helpPopup || g_bHelpPopupOpen)
        return;
    m_helpPopup->MoveRelative(GetHandle()->x(), GetHandle()->y());
    m_helpPopup->Show();
    g_bHelpPopupOpen = true;
    if (m_help)
        m_help->SetState(kButtonDisabled);
    for (CSkinButton* button : {m_back.get(), m_next.get()}) {
        const int state = button->GetState();
        if (state == kButtonNormal || state == kButtonDefault) {
            button->SetValue(state);
            button->SetChecked(true);
            button->SetState(kButtonDisabled);
        } else {
            // A button that is already disabled, such as Next before the licence is accepted, is
            // left unmarked, and closeHelp then passes over it.
            button->SetChecked(false);
        }
    }
    m_cancel->SetState(kButtonDisabled);
}

void CInstallerPage::closeHelp()
{
    g_bHelpPopupOpen = false;
    if (m_help)
        m_help->SetState(kButtonNormal);
    for (CSkinButton* button : {m_back.get(), m_next.get()}) {
        // Testing the state as well as the mark lets a button keep a new usable state it was given
        // while the help was open.
        if (button->GetState() == kButtonDisabled && button->IsChecked())
            button->SetState(button->GetValue());
    }
    m_cancel->SetState(kButtonNormal);
}

void CInstallerPage::OnCommand(quintptr wParam, qintptr /*lParam*/)
{
    if (notificationCode(wParam) != 0 || !g_pMainWindow)
        return;
    switch (commandId(wParam)) {
    case kNextButton:
        g_pMainWindow->Next();
        break;
    case kBackButton:
        g_pMainWindow->Back();
        break;
    case kCancelButton:
        g_pMainWindow->Cancel();
        break;
    case kCloseButton:
        // Cancel is left to the controller, but Close asks first and calls Exit only on a yes.
        if (Alert(text(kCloseQuestion), kAlertYesNo) == kAnswerYes)
            g_pMainWindow->Exit();
        break;
    case kHelpButton:
        openHelp();
        break;
    default:
        break;
    }
}

bool CInstallerPage::OnLButtonDown(int, int)
{
    return true;
}

bool CInstallerPage::OnSysKeyUp(int key)
{
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    // The comparison turns the direction round: Left means Back in a left-to-right layout and Next
    // in a right-to-left one.
    const bool towardsBack = (key == Qt::Key_Left) != g_bLayoutRTL;
    CSkinButton* button = towardsBack ? m_back.get() : m_next.get();
    // The key must not reach a button whose window is hidden or disabled; the arrow still counts
    // as taken.
    if (button && button->GetHandle() && button->GetHandle()->isEnabled() && !button->GetHandle()->isHidden())
        PostWindowMessage(GetHandle(), wm::Command, MakeWParam(towardsBack ? kBackButton : kNextButton, kButtonClicked));
    return true;
}

void CInstallerPage::dragTo(const QPoint& global)
{
    if (m_dragging)
        GetHandle()->move(global - m_dragOffset);
}

// True means the event is used up here. The first switch handles Qt's own events, the second the
// program's window messages carried in an event.
bool CInstallerPage::WindowProc(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(GetHandle());
        // Texts take the page's direction, not the one of their first letter: a Hebrew text
        // that begins with the product name still reads from the right.
        painter.setLayoutDirection(GetHandle()->layoutDirection());
        painter.setFont(m_bodyFont);
        Paint(painter);
        return true;
    }
    case QEvent::Move:
        // The popup is placed relative to the page, so it has to be moved along with it.
        if (m_helpPopup)
            m_helpPopup->MoveRelative(GetHandle()->x(), GetHandle()->y());
        return false;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // Rows 0 to 30 are the strip. A press there does not reach OnLButtonDown whatever the
        // mouse button, but only the left one starts a drag.
        if (at.y() <= kDragStripHeight) {
            m_dragging = mouse->button() == Qt::LeftButton;
            // The distance from window corner to pointer stays fixed during a drag. A window at
            // (100, 100) pressed at (150, 110) keeps (50, 10), so a pointer at (170, 115) puts it
            // at (120, 105).
            m_dragOffset = mouse->globalPosition().toPoint() - GetHandle()->pos();
            return true;
        }
        return OnLButtonDown(at.x(), at.y());
    }
    case QEvent::MouseMove:
        dragTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return m_dragging;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return false;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            openHelp();
            return true;
        }
        return false;
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Alt has to be held still when the arrow is released.
        return (key->modifiers() & Qt::AltModifier) && OnSysKeyUp(key->key());
    }
    case QEvent::Close:
        // Only the controller closes pages.
        event->ignore();
        return true;
    default:
        break;
    }
    WindowMessage* message = WindowMessage::From(event);
    if (!message)
        return false;
    switch (message->Message()) {
    case wm::DrawItem:
        if (const auto* item = dynamic_cast<const DrawItem*>(message->Payload()))
            OnDrawItem(*item);
        return true;
    case wm::Command:
        // A command that arrives while the page window is disabled is dropped, not kept for later.
        if (GetHandle()->isEnabled())
            OnCommand(message->WParam(), message->LParam());
        return true;
    case UM_HELP_CLOSED:
        closeHelp();
        return true;
    default:
        return false;
    }
}
