// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/HelpPopup.h"

#include "installer/config/SkinImage.h"
#include "installer/windows/SkinButton.h"
#include "installer/windows/SkinDialog.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace {

// Shows a popup panel with a skin picture, a heading, up to two link lines and a close button.
// Painting records each link's rectangle and character count, and hit testing for the cursor and
// for clicks reads that record, so the clickable areas follow the last paint. A press on a link
// opens its target on the desktop. The close button comes back as a command that hides the panel
// and notifies the page.
constexpr std::uint32_t kPopupImage = 798;
constexpr std::uint32_t kHeading = 20265;
constexpr std::uint32_t kUserGuide = 20266;
constexpr std::uint32_t kFaq = 20267;
constexpr std::uint32_t kCloseTooltip = 20105;
constexpr int kFontHeight = 15;
// Links are hit by a rough width per character, as they were always measured.
constexpr int kCharacterWidth = 6;

} // namespace

CHelpPopup::CHelpPopup(CWindow* page)
    : m_page(page)
    , m_image(SkinPicture(kPopupImage))
    , m_font(InstallerFont(kFontHeight, g_bUseSystemFont))
    , m_linkFont(InstallerFont(kFontHeight, g_bUseSystemFont, true))
{
    const QString className = QStringLiteral("Help");
    RegisterWindowClass({className, Qt::ArrowCursor, QColor(Qt::white)});
    const QSize size = m_image ? QSize(m_image->GetWidth(CSkinImage::Picture), m_image->GetHeight(CSkinImage::Picture))
                               : QSize();
    QWidget* pageWindow = page ? page->GetHandle() : nullptr;
    // A page at (100, 50) puts the panel at (156, 323); without a page window the offset alone is
    // the position.
    const QPoint at = (pageWindow ? pageWindow->pos() : QPoint()) + kOffset;
    // On failure m_close stays null, which the DrawItem branch of WindowProc checks for.
    if (!CreateWindowObject({className, className, WindowStyle::Popup, false, false, QRect(at, size), pageWindow, 0}))
        return;
    GetHandle()->setWindowFlag(Qt::Tool);
    m_close = std::make_unique<CSkinButton>(this, kCloseId);
    m_close->Create();
    m_close->SetKind(kButtonKindClose);
    m_close->SetImage(m_image, true);
    m_close->SetTextId(kCloseTooltip);
    // The centre is measured from the right edge: in a panel 400 wide the button sits around (382,
    // 15).
    m_close->CenterAt(GetClientWidth() - 18, 15);
}

CHelpPopup::~CHelpPopup() = default;

void CHelpPopup::SetLinks(const QString& userGuide, const QString& faq)
{
    m_userGuide = userGuide;
    m_faq = faq;
    // The repaint also measures the link lines again. A link whose target was emptied keeps its
    // old rectangle, but hits() rejects it for the empty target.
    Invalidate();
}

void CHelpPopup::MoveRelative(int x, int y)
{
    if (m_image)
        Move(x + kOffset.x(), y + kOffset.y());
}

bool CHelpPopup::hits(const LinkLine& line, const QString& target, QPoint point)
{
    // The height comes from the rectangle, the width from the text length. A line at top 75, 20
    // high, with 10 characters accepts y from 75 to 95 and x from 40 to 100, whatever the font's
    // real widths are.
    return !target.isEmpty() && point.y() >= line.rect.top() && point.y() <= line.rect.bottom() + 1
        && point.x() >= line.rect.left() && point.x() <= line.rect.left() + kCharacterWidth * line.length;
}

CHelpPopup::Link CHelpPopup::LinkAt(QPoint point) const
{
    if (hits(m_userGuideLine, m_userGuide, point))
        return Link::UserGuide;
    if (hits(m_faqLine, m_faq, point))
        return Link::Faq;
    return Link::None;
}

void CHelpPopup::openLink(Link link) const
{
    // Every value other than UserGuide opens the FAQ, so the caller has to filter out Link::None
    // first, as WindowProc does.
    const QString& target = link == Link::UserGuide ? m_userGuide : m_faq;
    QDesktopServices::openUrl(QUrl::fromUserInput(target));
}

void CHelpPopup::paint()
{
    QPainter painter(GetHandle());
    if (m_image)
        painter.drawImage(QPoint(0, 0), m_image->GetBitmap(CSkinImage::Picture, 0));
    const int width = GetClientWidth();
    painter.setPen(Qt::black);
    painter.setFont(m_font);
    painter.drawText(QRect(40, 25, width - 80, 40), Qt::TextWordWrap, LanguageText(kHeading));
    painter.setFont(m_linkFont);
    // Writes the rectangle and length back through `line` for hits(). An empty target returns
    // before that and leaves the earlier values in place.
    const auto drawLink = [&](LinkLine& line, const QString& target, std::uint32_t textId, int top) {
        if (target.isEmpty())
            return;
        const QString text = LanguageText(textId);
        line.rect = QRect(40, top, width - 80, 20);
        line.length = static_cast<int>(text.size());
        painter.drawText(line.rect, Qt::TextSingleLine, text);
    };
    // The tops are fixed, so a missing user guide leaves a gap and the FAQ does not move up.
    drawLink(m_userGuideLine, m_userGuide, kUserGuide, 75);
    drawLink(m_faqLine, m_faq, kFaq, 105);
}

bool CHelpPopup::WindowProc(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
        paint();
        return true;
    case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        GetHandle()->setCursor(LinkAt(at) == Link::None ? Qt::ArrowCursor : Qt::PointingHandCursor);
        return true;
    }
    case QEvent::MouseButtonPress: {
        const Link link = LinkAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (link != Link::None)
            openLink(link);
        return true;
    }
    default:
        break;
    }
    WindowMessage* message = WindowMessage::From(event);
    if (!message)
        return false;
    // The low word of WParam carries the control id.
    if (message->Message() == wm::Command && (message->WParam() & 0xFFFF) == kCloseId) {
        Hide();
        if (m_page && m_page->GetHandle())
            PostWindowMessage(m_page->GetHandle(), UM_HELP_CLOSED);
        return true;
    }
    if (message->Message() == wm::DrawItem) {
        // The cast gives null for a payload of another type; the message then counts as unhandled.
        const auto* item = dynamic_cast<const DrawItem*>(message->Payload());
        if (!item || !m_close || item->controlId != kCloseId)
            return false;
        // A focus change only sets the button's state, and Entire paints it. Other actions are
        // consumed without effect.
        if (item->action == DrawAction::Focus)
            m_close->SetState(item->focused ? kButtonFocused : kButtonNormal);
        else if (item->action == DrawAction::Entire)
            m_close->Paint(*item);
        return true;
    }
    return false;
}
