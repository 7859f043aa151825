// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/ComboBox.h"

#include "installer/config/SkinImage.h"
#include "installer/windows/SkinDialog.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Draws a drop-down box whose items live in a separate list window, m_list. WindowProc() turns
// mouse and focus events into one of three looks, and m_look picks the prepared image that paint()
// draws. A click opens the list through buttonUp(); the list answers through handleMessage(),
// where a selection updates the shown text and is passed to the parent, and a closing report may
// clear m_listOpened. That flag separates a click that closes the list from one that opens it.
// Create() must run before the list can open.
constexpr std::uint32_t kBackgroundImage = 700;
// Normal, pressed, hover; left-to-right and right-to-left.
constexpr std::uint32_t kStateImages[3] = {755, 753, 754};
constexpr std::uint32_t kStateImagesRtl[3] = {807, 805, 806};
constexpr int kListInset = 8;
constexpr int kListBottomGap = 16;
constexpr QPoint kListOffset{8, 1};
constexpr int kTextLeft = 12;
constexpr int kTextRightGap = 32;
constexpr int kNotifySelection = 1;

bool isReturnFromList(Qt::FocusReason reason)
{
    return reason == Qt::MouseFocusReason || reason == Qt::ActiveWindowFocusReason;
}

// Arrows and characters, as a control answering DLGC_WANTARROWS | DLGC_WANTCHARS takes them.
bool wantsKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    default:
        return true;
    }
}

} // namespace

KComboBox::KComboBox()
    : m_font(QFontDatabase::systemFont(QFontDatabase::GeneralFont))
{
}

KComboBox::~KComboBox() = default;

int KComboBox::Create(QWidget* parentWindow, const QRect& rect, int controlId)
{
    const QString className = QStringLiteral("KComboBoxClass");
    RegisterWindowClass({className, Qt::ArrowCursor, QColor(Qt::white)});
    m_controlId = controlId;
    if (!CreateWindowObject({className, QStringLiteral("KComboBox"), WindowStyle::Child, true, false, rect,
                             parentWindow, controlId}))
        return 0;
    // Strong focus accepts both Tab and click. Mouse tracking delivers moves without a pressed
    // button, which the hover look depends on.
    GetHandle()->setFocusPolicy(Qt::StrongFocus);
    GetHandle()->setMouseTracking(true);
    buildBitmaps();
    // m_listHeight counts only without a parent, and only if it is set before Create(). For a box
    // at y 10 with height 25 and a list height of 200 this gives 35 + 200 = 235.
    const int parentBottom = parentWindow ? parentWindow->height() : rect.bottom() + 1 + m_listHeight;
    QRect listRect = rect.translated(0, rect.height()).adjusted(kListInset, 0, -kListInset, 0);
    // setBottom() takes the last row inside, hence the - 1: a parent 400 high gives row 383,
    // leaving 16 rows free below.
    listRect.setBottom(parentBottom - kListBottomGap - 1);
    m_list.Create(GetHandle(), listRect, kListId);
    m_list.ApplyLayout();
    return 1;
}

void KComboBox::buildBitmaps()
{
    CSkinImage* background = SkinPicture(kBackgroundImage);
    const std::uint32_t* ids = g_bLayoutRTL ? kStateImagesRtl : kStateImages;
    for (int look = 0; look < 3; ++look) {
        CSkinImage* image = SkinPicture(ids[look]);
        if (!image) {
            // A null image is allowed; paint() then fills the box with a plain colour for this
            // look.
            m_bitmaps[look] = QImage();
            continue;
        }
        QImage bitmap = image->GetBitmap(CSkinImage::Picture, 0);
        // Only a picture with a mask is composed over the background. Without one, or when
        // ComposeAt() does not return more than 0, the plain picture is used.
        if (background && !image->GetBitmap(CSkinImage::Mask, 0).isNull()) {
            image->SetBitmap(background->GetBitmap(CSkinImage::Picture, 0), CSkinImage::Background, 0);
            if (image->ComposeAt(CSkinImage::ComposeMode::Keep, m_offsetX, m_offsetY, 0, 0) > 0)
                bitmap = image->GetBitmap(CSkinImage::Result, 0);
        }
        // copy() gives each look pixels of its own, independent of what is done to the skin image
        // later.
        m_bitmaps[look] = bitmap.copy();
    }
}

int KComboBox::AddItem(const QString& text, int value, int data)
{
    return m_list.AddItem(text, value, data);
}

int KComboBox::GetSelection(QString* textOut, int* dataOut) const
{
    return m_list.GetSelection(textOut, dataOut);
}

void KComboBox::SelectItem(int index)
{
    m_list.SelectItem(index);
}

void KComboBox::SetListHeight(int pixels)
{
    m_listHeight = pixels;
}

void KComboBox::SetImage(int x, int y)
{
    m_offsetX = x;
    m_offsetY = y;
    // Before Create() there are no images yet, so only the offsets are kept, and buildBitmaps()
    // uses them once Create() calls it.
    if (m_bitmaps[Normal].isNull() && m_bitmaps[Pressed].isNull() && m_bitmaps[Hover].isNull())
        return;
    buildBitmaps();
    Invalidate();
}

void KComboBox::OpenList(int index)
{
    if (!GetHandle() || !m_list.GetHandle())
        return;
    // The list is placed in screen coordinates: a box whose lower left corner is at (100, 225)
    // puts it at (108, 226).
    const QPoint corner = GetHandle()->mapToGlobal(QPoint(0, GetClientHeight())) + kListOffset;
    // Changing a window flag hides a Qt window, so this must come before Show().
    m_list.GetHandle()->setWindowFlag(Qt::WindowStaysOnTopHint);
    m_list.Move(corner.x(), corner.y());
    m_list.Show();
    m_list.GetHandle()->activateWindow();
    m_list.GetHandle()->setFocus();
    // -1 leaves the selection as it is.
    if (index != -1)
        m_list.SelectItem(index);
}

void KComboBox::setLook(int look)
{
    m_look = look;
    Invalidate();
}

void KComboBox::paint()
{
    QPainter painter(GetHandle());
    const QRect client = GetHandle()->rect();
    if (!m_bitmaps[m_look].isNull()) {
        painter.drawImage(client, m_bitmaps[m_look]);
    } else {
        // The stock gray, dark gray and light gray brushes.
        static const QColor fills[3] = {QColor(0x80, 0x80, 0x80), QColor(0x40, 0x40, 0x40), QColor(0xC0, 0xC0, 0xC0)};
        painter.fillRect(client, fills[m_look]);
    }
    painter.setFont(m_font);
    // A mirrored box has its drop-down end on the left and its text on the right.
    const bool rightToLeft = GetHandle()->layoutDirection() == Qt::RightToLeft;
    // In a box 200 wide the text runs from 12 to 168, or from 32 to 188 when mirrored.
    const QRect text = rightToLeft ? client.adjusted(kTextRightGap, 0, -kTextLeft, 0)
                                   : client.adjusted(kTextLeft, 0, -kTextRightGap, 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::TextSingleLine | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft),
                     m_shownText);
}

void KComboBox::buttonUp()
{
    // A release counts only while the box still looks pressed; losing focus or the pointer in
    // between cancels the click.
    if (m_look != Pressed)
        return;
    setLook(Hover);
    // The list was opened by an earlier click, so this one only closes it: the flag is cleared and
    // the list is not opened again.
    if (m_listOpened) {
        m_listOpened = false;
    } else {
        OpenList(-1);
        // Set after OpenList(), so that events handled while the list opens and takes the focus
        // cannot clear the flag again.
        m_listOpened = true;
    }
}

bool KComboBox::handleMessage(WindowMessage& message)
{
    if (message.Message() == UM_LIST_CLOSED) {
        // A list that closes while the box is pressed was closed by that very click. The flag is
        // kept so that buttonUp() does not open the list again on release.
        if (m_look != Pressed)
            m_listOpened = false;
        return true;
    }
    // The list's id and its notification code are compared as one value; other commands are
    // reported as not handled.
    if (message.Message() != wm::Command || message.WParam() != MakeWParam(kListId, kListNotifySelection))
        return false;
    // The shown text is updated before the parent is told, so the box is already current when the
    // parent's handler runs.
    m_list.GetSelection(&m_shownText, nullptr);
    Invalidate();
    if (QWidget* parent = GetHandle()->parentWidget())
        SendWindowMessage(parent, wm::Command, MakeWParam(m_controlId, kNotifySelection),
                          reinterpret_cast<qintptr>(GetHandle()));
    return true;
}

bool KComboBox::WindowProc(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // Focus that comes back with a click or with the window's activation belongs to the click
        // that closes the list; the list's own closing report clears the flag otherwise.
        if (!isReturnFromList(static_cast<QFocusEvent*>(event)->reason()))
            m_listOpened = false;
        setLook(Hover);
        return true;
    case QEvent::FocusOut:
        // This also ends a press under way: the look is no longer Pressed, so buttonUp() ignores
        // the release.
        setLook(Normal);
        return true;
    case QEvent::Paint:
        paint();
        return true;
    case QEvent::KeyPress: {
        // Only arrows and characters are the combo box's; Tab, Enter and Esc go on to the dialog.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Space)
            OpenList(-1);
        return wantsKey(key);
    }
    case QEvent::MouseMove:
        // Only the normal look changes to hover. A move with the button held down must not replace
        // Pressed, or the release would not count as a click.
        if (m_look == Normal)
            setLook(Hover);
        return true;
    case QEvent::MouseButtonPress:
        setLook(Pressed);
        return true;
    case QEvent::MouseButtonRelease:
        buttonUp();
        return true;
    case QEvent::Leave:
        setLook(Normal);
        return true;
    default:
        break;
    }
    WindowMessage* message = WindowMessage::From(event);
    return message && handleMessage(*message);
}
