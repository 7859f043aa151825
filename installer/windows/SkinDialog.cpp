// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/SkinDialog.h"

#include "installer/config/InstallerObjects.h"
#include "installer/config/ResourceManager.h"
#include "installer/config/SkinImage.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/WindowMessage.h"

#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace {

// Runs a modal popup drawn from skin pictures. runModal creates the window, disables the parent
// and waits in a local event loop until endDialog stores a result and stops it. Meanwhile
// handleCommonEvent takes the shared events: a resize rebuilds m_frame, the mouse drags the
// window, keys become commands, and draw items go to the button in m_buttons with the same control
// id. paintFrame and composedOverFrame read m_frame, so it must have been built at the current
// client size before they run. Layout is written for left-to-right, and physical mirrors it when
// painting.
constexpr std::uint32_t kFrameTop = 752;
constexpr std::uint32_t kFrameMiddle = 751;
constexpr std::uint32_t kFrameBottom = 750;
constexpr std::uint32_t kApplicationIcon = 701;
constexpr std::uint32_t kCloseTooltip = 20105;
constexpr QRgb kTitleColour = 0xF5F5F5;
constexpr int kTitleHeight = 17;
constexpr int kTextHeight = 15;

QSize pictureSize(const CSkinImage* image)
{
    return image ? QSize(image->GetWidth(CSkinImage::Picture), image->GetHeight(CSkinImage::Picture)) : QSize();
}

QImage picture(const CSkinImage* image)
{
    return image ? image->GetBitmap(CSkinImage::Picture, 0) : QImage();
}

} // namespace

QFont InstallerFont(int pixelHeight, bool useSystemFont, bool underline)
{
    // Only the family name comes from the system font; its size is replaced by pixelHeight.
    QFont font(useSystemFont ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()
                             : QString::fromUtf16(kInstallerFontFace));
    font.setPixelSize(pixelHeight);
    font.setUnderline(underline);
    return font;
}

CSkinImage* SkinPicture(std::uint32_t id)
{
    CSkinImage* image = nullptr;
    if (CResourceManager* resources = GetResources())
        resources->GetImage(id, image);
    return image;
}

QString LanguageText(std::uint32_t id)
{
    QString text;
    if (CResourceManager* resources = GetResources())
        resources->GetString(id, text);
    return text;
}

SkinDialog::SkinDialog(bool useSystemFont)
    : m_titleFont(InstallerFont(kTitleHeight, useSystemFont))
    , m_textFont(InstallerFont(kTextHeight, useSystemFont))
{
    // Only looks the pieces up; m_frame stays null until a resize gives buildFrame a client size.
    loadImages();
}

SkinDialog::~SkinDialog() = default;

void SkinDialog::loadImages()
{
    m_frameTop = SkinPicture(kFrameTop);
    m_frameMiddle = SkinPicture(kFrameMiddle);
    m_frameBottom = SkinPicture(kFrameBottom);
    m_applicationIcon = SkinPicture(kApplicationIcon);
}

int SkinDialog::runModal(QWidget* parent, const QString& className, const QString& title, int height)
{
    RegisterWindowClass({className, Qt::ArrowCursor, QColor(Qt::white)});
    // Centres on the parent's outer frame, or on the primary screen without a parent: a parent at
    // x 100 and 768 wide puts the dialog at 100 + (768 - 368) / 2 = 300.
    const QRect over = parent ? parent->frameGeometry() : QGuiApplication::primaryScreen()->geometry();
    const QRect geometry(over.left() + (over.width() - kWidth) / 2, over.top() + (over.height() - height) / 2,
                         kWidth, height);
    // Not a Qt child of the parent: disabling the parent would disable the dialog with it.
    if (!CreateWindowObject({className, title, WindowStyle::Popup, true, false, geometry, nullptr, 0}))
        return m_result;
    // Since there is no Qt parent, this link is what ties the dialog to its owner for the window
    // system. It needs a native window on both sides.
    if (parent && parent->window()->windowHandle() && GetHandle()->windowHandle())
        GetHandle()->windowHandle()->setTransientParent(parent->window()->windowHandle());

    // The parent may be destroyed while the loop runs; the QPointer then turns null and the
    // re-enabling below is skipped.
    const QPointer<QWidget> owner(parent);
    if (owner)
        owner->setEnabled(false);
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    // The loop is a local object, so the pointer is cleared as soon as exec returns; a later
    // endDialog then only stores its result.
    m_loop = nullptr;
    Destroy();
    if (owner) {
        owner->setEnabled(true);
        owner->activateWindow();
    }
    return m_result;
}

void SkinDialog::endDialog(int result)
{
    // Stored before the loop is told to stop, because runModal returns m_result and ignores the
    // exit code. exec returns only after the current event handler has finished.
    m_result = result;
    if (m_loop)
        m_loop->exit(0);
}

bool SkinDialog::isRightToLeft() const
{
    return GetHandle() && GetHandle()->layoutDirection() == Qt::RightToLeft;
}

QRect SkinDialog::physical(const QRect& rect) const
{
    if (!isRightToLeft())
        return rect;
    // The distance to the left edge becomes the distance to the right one: in a client width of
    // 368, x 5 and width 32 give 368 - 5 - 32 = 331. Mirroring twice gives the original back.
    return QRect(GetClientWidth() - rect.x() - rect.width(), rect.y(), rect.width(), rect.height());
}

void SkinDialog::buildFrame()
{
    const int width = GetClientWidth();
    const int height = GetClientHeight();
    // An empty client area keeps the previous bitmap.
    if (width <= 0 || height <= 0)
        return;
    m_frame = QImage(width, height, QImage::Format_RGB32);
    m_frame.fill(Qt::black);
    QPainter painter(&m_frame);
    const QSize top = pictureSize(m_frameTop);
    const QSize middle = pictureSize(m_frameMiddle);
    const QSize bottom = pictureSize(m_frameBottom);
    // The pieces carry a margin of shadow on their left that the frame leaves out.
    if (m_frameTop)
        painter.drawImage(QPoint(0, 0), picture(m_frameTop), QRect(QPoint(6, 4), top));
    // Starts 9 pixels lower than its height asks for, so the last 9 rows of the piece fall outside
    // the frame.
    if (m_frameBottom)
        painter.drawImage(QPoint(0, height - bottom.height() + 9), picture(m_frameBottom),
                          QRect(6, 0, width, bottom.height()));
    // Stretched only in height, to fill exactly the gap between the other two. With a height of
    // 200, a top of 40 and a bottom of 50, it starts at 36 and is 123 high, ending at 159, where
    // the bottom piece begins (200 - 50 + 9). A change to either offset must be repeated here.
    if (m_frameMiddle)
        painter.drawImage(QRect(0, top.height() - 4, middle.width(), height - bottom.height() - top.height() + 13),
                          picture(m_frameMiddle), QRect(QPoint(6, 0), middle));
}

QImage SkinDialog::composedOverFrame(CSkinImage* image, QPoint at) const
{
    if (!image)
        return {};
    if (!m_frame.isNull()) {
        // The frame becomes the background of the image object itself, so the call changes the
        // image although the dialog is const. `at` must be in client coordinates, already
        // mirrored.
        image->SetBitmap(m_frame, CSkinImage::Background, 0);
        if (image->ComposeAt(CSkinImage::ComposeMode::Keep, at.x(), at.y(), 0, 0) > 0)
            return image->GetBitmap(CSkinImage::Result, 0);
    }
    return picture(image);
}

void SkinDialog::paintFrame(QPainter& painter, const QRect& titleRect) const
{
    // Texts take the dialog's direction, not the one of their first letter; the sides of the
    // alignments stay as seen (absolute).
    painter.setLayoutDirection(isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    if (!m_frame.isNull())
        painter.drawImage(QPoint(0, 0), m_frame);
    if (m_applicationIcon) {
        // Mirrored before composing, so that the icon is blended with the part of the frame it
        // will really cover.
        const QPoint at = physical(QRect(QPoint(5, 5), pictureSize(m_applicationIcon))).topLeft();
        painter.drawImage(at, composedOverFrame(m_applicationIcon, at));
    }
    painter.setFont(m_titleFont);
    // fromRgb ignores the alpha byte, which is 0 in the constant, and gives an opaque colour.
    painter.setPen(QColor::fromRgb(kTitleColour));
    painter.drawText(physical(titleRect), Qt::AlignVCenter | Qt::AlignAbsolute | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft),
                     GetText());
}

CSkinButton& SkinDialog::addButton(int controlId, std::uint32_t textId, std::uint32_t iconId)
{
    auto owned = std::make_unique<CSkinButton>(this, controlId);
    CSkinButton& added = *owned;
    // Stored before Create, so that a draw item sent during creation already finds the button by
    // its id. Adding an id a second time destroys the earlier button, and references to it become
    // invalid.
    m_buttons[controlId] = std::move(owned);
    added.Create();
    if (controlId == kCloseId) {
        added.SetKind(kButtonKindClose);
        added.SetImageId(kFrameTop, true);
        added.SetTextId(kCloseTooltip);
        // Must follow SetKind, which places the button at the client origin when it sizes it.
        added.Move(341, 7);
    } else {
        added.SetKind(kButtonKindNormal);
        added.SetImageId(kFrameBottom, false);
        added.SetTextId(textId);
        added.SetIcon(iconId);
    }
    return added;
}

CSkinButton* SkinDialog::button(int controlId) const
{
    const auto found = m_buttons.find(controlId);
    return found == m_buttons.end() ? nullptr : found->second.get();
}

void SkinDialog::clearButtons()
{
    // Destroys the buttons, so pointers and references from addButton and button end here.
    m_buttons.clear();
}

void SkinDialog::placeButtons(const std::vector<CSkinButton*>& buttons)
{
    if (buttons.empty())
        return;
    // The first button must already have its skin size, since it stands for all of them.
    const int w = buttons.front()->GetClientWidth();
    const int h = buttons.front()->GetClientHeight();
    const int y = GetClientHeight() - h - 16;
    std::vector<int> xs;
    // Neighbours are 13 pixels apart. With w = 100, one button goes to 134, two go to 77 and 190,
    // and three go to 21, 134 and 247. Buttons after the third are not moved.
    switch (buttons.size()) {
    case 1:
        xs = {(kWidth - w) / 2};
        break;
    case 2:
        xs = {(355 - 2 * w) / 2, 190};
        break;
    default:
        xs = {(342 - 3 * w) / 2, (kWidth - w) / 2, (w + kWidth) / 2 + 13};
        break;
    }
    for (std::size_t i = 0; i < buttons.size() && i < xs.size(); ++i)
        buttons[i]->Move(xs[i], y);
}

void SkinDialog::dragBy(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Only a left press in the top rows starts a drag: y 29 does, y 30 does not.
        m_dragging = mouse->button() == Qt::LeftButton && mouse->position().y() < kCaptionHeight;
        // The cursor's offset inside the window, kept constant while dragging. A press at (500,
        // 310) on a window at (300, 300) stores (200, 10), and moving to (520, 330) puts the
        // window at (320, 320). Global positions are used because local ones shift with the
        // window.
        m_dragStart = global - GetHandle()->pos();
        break;
    case QEvent::MouseMove:
        if (m_dragging && (mouse->buttons() & Qt::LeftButton))
            GetHandle()->move(global - m_dragStart);
        break;
    default:
        m_dragging = false;
        break;
    }
}

bool SkinDialog::handleCommonEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        buildFrame();
        return false;
    case QEvent::Close:
        // Alt+F4 and the window system's close ask, but only a command ends the dialog.
        event->ignore();
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            // Takes the same path as a click on a button with id 1 or 2, so the command handler
            // decides what happens; nothing is ended here.
            SendWindowMessage(GetHandle(), wm::Command, MakeWParam(key == Qt::Key_Escape ? 2 : 1, kButtonClicked));
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        dragBy(event);
        return true;
    default:
        break;
    }
    WindowMessage* message = WindowMessage::From(event);
    if (!message || message->Message() != wm::DrawItem)
        return false;
    // A payload of another type, or an id without a button, leaves the message unhandled.
    const auto* item = dynamic_cast<const DrawItem*>(message->Payload());
    CSkinButton* drawn = item ? button(item->controlId) : nullptr;
    if (!drawn)
        return false;
    // Losing the focus asks for the state before it, not for a fixed one. Actions other than Focus
    // and Entire count as handled without any effect.
    if (item->action == DrawAction::Focus)
        drawn->SetState(item->focused ? kButtonFocused : kButtonRestore);
    else if (item->action == DrawAction::Entire)
        drawn->Paint(*item);
    return true;
}

void SkinDialog::paintBodyText(QPainter& painter, const QRect& rect, const QString& text) const
{
    // The text direction is the one paintFrame set on the painter; without that call Qt derives it
    // from the text.
    painter.setFont(m_textFont);
    painter.setPen(Qt::black);
    painter.drawText(physical(rect), Qt::TextWordWrap | Qt::AlignAbsolute | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft),
                     text);
}
