// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/TeaserControl.h"

#include "installer/config/Configuration.h"
#include "installer/config/InstallerObjects.h"
#include "installer/config/SkinImage.h"
#include "installer/windows/SkinDialog.h"

#include <QPainter>
#include <QTimerEvent>

namespace {

// Shows one teaser at a time, a picture with a text, on a page of the installer. The constructor
// reads the configured teasers into parallel lists and creates a child window only if there are
// some. That window mainly receives the timer: the drawing uses page coordinates, and advance asks
// the page to repaint. m_index selects the teaser and is changed by SetIndex or by the timer.
// SetDrawingRect has to supply the position before Paint can place a picture correctly.
constexpr std::uint32_t kPageBackgroundImage = 729;

// COLORREF: red in the low byte, then green, then blue.
QColor fromColorRef(std::uint32_t colour)
{
    // For example, 0x0000FF is pure red and 0xFF0000 pure blue.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

CSkinImage* teaserPicture(std::int32_t id)
{
    // An id of 0 or less means no picture and is not looked up.
    return id > 0 ? SkinPicture(static_cast<std::uint32_t>(id)) : nullptr;
}

} // namespace

CTeaserControl::CTeaserControl(CWindow* page)
    : m_page(page)
    , m_font(InstallerFont(kFontHeight, g_bUseSystemFont))
    , m_pageBackground(SkinPicture(kPageBackgroundImage))
{
    // Has to come first: createWindow takes its size from the first loaded picture.
    loadTeasers();
    if (m_hasTeasers)
        createWindow();
}

CTeaserControl::~CTeaserControl() = default;

void CTeaserControl::loadTeasers()
{
    const CConfiguration* configuration = GetConfiguration();
    if (!configuration || configuration->GetTeaserCount() <= 0)
        return;
    m_hasTeasers = true;
    m_period = configuration->GetTeaserRecurringPeriod();
    // A recurring rotation without a period would never turn: it follows the progress instead.
    m_showType = configuration->GetTeaserShowType() == kTeaserShowRecurring && m_period != 0 ? ShownRecurring
                                                                                             : ShownByProgress;
    TeaserEntry entry;
    // Stops at the first index the configuration does not deliver. Each round adds one entry to
    // all three lists, a null one for a missing picture, so that a single index fits them all.
    for (int i = 0; configuration->GetTeaser(i, entry); ++i) {
        m_images.push_back(teaserPicture(entry.graphicId));
        m_imagesRtl.push_back(teaserPicture(entry.graphicIdRtl));
        m_texts.push_back({entry.graphicId, entry.graphicIdRtl, entry.textId, entry.font, fromColorRef(entry.fontColor)});
    }
}

void CTeaserControl::createWindow()
{
    const QString className = QStringLiteral("teasercontrol");
    RegisterWindowClass({className, std::nullopt, std::nullopt});
    // The first left-to-right picture alone decides the size, even in a right-to-left layout or
    // when later pictures are larger.
    const CSkinImage* first = m_images.front();
    const QSize size = first ? QSize(first->GetWidth(CSkinImage::Picture), first->GetHeight(CSkinImage::Picture))
                             : QSize();
    if (!CreateWindowObject({className, className, WindowStyle::Child, true, false, QRect(QPoint(0, 0), size),
                             m_page ? m_page->GetHandle() : nullptr, 0}))
        return;
    // The window paints nothing of its own and answers no hit test: the page beneath it shows
    // through and keeps its clicks.
    GetHandle()->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CTeaserControl::SetIndex(int index)
{
    // An index out of range is ignored and the current teaser stays, which keeps m_index usable in
    // the lists.
    if (index >= 0 && index < GetCount())
        m_index = index;
}

void CTeaserControl::SetDrawingRect(const QRect& rect)
{
    m_drawingRect = rect;
    if (!m_pageBackground)
        return;
    const QImage background = m_pageBackground->GetBitmap(CSkinImage::Picture, 0);
    // Blends every picture of both directions with the part of the page background at `rect`, so
    // Paint only has to fetch the result. A new position needs a new call, or the pictures keep
    // the background of the old one.
    for (const auto* list : {&m_images, &m_imagesRtl})
        for (CSkinImage* image : *list)
            if (image) {
                image->SetBitmap(background, CSkinImage::Background, 0);
                image->ComposeAt(CSkinImage::ComposeMode::Keep, rect.x(), rect.y(), 0, 0);
            }
}

void CTeaserControl::StartTimer(int seconds)
{
    // The timer events are delivered to the control's window, so without one no timer is started.
    if (GetHandle())
        m_timer.start(seconds * 1000, GetHandle());
}

QRect CTeaserControl::onPage(const QRect& rect) const
{
    const QWidget* page = m_page ? m_page->GetHandle() : nullptr;
    if (!page || page->layoutDirection() != Qt::RightToLeft)
        return rect;
    // On a page 600 wide, x 20 and width 200 give 600 - 20 - 200 = 380.
    return QRect(page->width() - rect.x() - rect.width(), rect.y(), rect.width(), rect.height());
}

void CTeaserControl::Paint(QPainter& painter)
{
    if (!m_hasTeasers || m_index >= GetCount())
        return;
    // A teaser without a picture for the current direction shows only its text; the other
    // direction's picture is not used instead.
    CSkinImage* image = (g_bLayoutRTL ? m_imagesRtl : m_images)[m_index];
    if (image) {
        // The blended bitmap is missing until SetDrawingRect has composed it; the plain picture is
        // drawn then.
        QImage picture = image->GetBitmap(CSkinImage::Result, 0);
        if (picture.isNull())
            picture = image->GetBitmap(CSkinImage::Picture, 0);
        // Mirrors with the picture's own width, not that of m_drawingRect, so the right margin is
        // correct even when the two differ.
        painter.drawImage(onPage(QRect(m_drawingRect.topLeft(), picture.size())).topLeft(), picture);
    }
    const TeaserText& teaser = m_texts[m_index];
    // With the system font, the teaser's face and colour are both ignored: the font from the
    // constructor stays and the text takes the painter's current pen.
    if (!g_bUseSystemFont) {
        m_font = QFont(teaser.fontFace);
        m_font.setPixelSize(kFontHeight);
        painter.setPen(teaser.fontColour);
    }
    painter.setFont(m_font);
    const int side = Qt::AlignAbsolute | (g_bLayoutRTL ? Qt::AlignRight : Qt::AlignLeft);
    // A text id of 0 or less draws an empty string.
    painter.drawText(onPage(kTextRect), Qt::TextWordWrap | side,
                     teaser.textId > 0 ? LanguageText(static_cast<std::uint32_t>(teaser.textId)) : QString());
}

void CTeaserControl::advance()
{
    // Wraps round at the end: three teasers run 0, 1, 2, 0.
    m_index = (m_index + 1) % GetCount();
    if (m_page && m_page->GetHandle())
        m_page->GetHandle()->update(onPage(m_drawingRect));
    // Restarts with the configured period, so the delay given to StartTimer applies only to the
    // first change. StartTimer(3) with a period of 10 changes after 3 seconds and then every 10.
    m_timer.start(m_period * 1000, GetHandle());
}

bool CTeaserControl::WindowProc(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        // Page coordinates fall outside this small window: the page's own drawing shows.
        QPainter painter(GetHandle());
        Paint(painter);
        return true;
    }
    case QEvent::Timer:
        // Only the control's own timer turns the teaser; other timer events are consumed without
        // effect.
        if (m_hasTeasers && static_cast<QTimerEvent*>(event)->timerId() == m_timer.timerId())
            advance();
        return true;
    default:
        return false;
    }
}
