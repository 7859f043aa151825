// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/Progressbar.h"

#include "installer/config/SkinImage.h"
#include "installer/windows/SkinDialog.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cstdint>

// Draws a progress bar from skin pictures and works out when its shown percentage may have moved.
// The constructor creates the window and then calls LoadImages, which blends the highlight, the
// start piece and the bar background over the page background for Paint to use. SetPos and
// SetRange only change the numbers and raise m_changed; neither repaints, so the owner has to ask
// TakeChanged and trigger the drawing itself. g_bWebUpdateBarLayout is shared by all bars and is
// read at each Paint, so switching it needs a repaint to show.
bool g_bWebUpdateBarLayout = false;

namespace {

constexpr std::uint32_t kPageBackgroundImage = 729;
constexpr std::uint32_t kBarImage = 730;
constexpr std::uint32_t kHighlightImage = 731;
constexpr std::uint32_t kHighlightStartImage = 788;

// The composed result is missing when blendOver had no page background to work with; the plain
// picture is drawn then.
QImage bestBitmap(const CSkinImage& image)
{
    const QImage composed = image.GetBitmap(CSkinImage::Result, 0);
    return composed.isNull() ? image.GetBitmap(CSkinImage::Picture, 0) : composed;
}

void blendOver(CSkinImage* image, const CSkinImage* background, QPoint at)
{
    if (!image || !background)
        return;
    // The background has to be in place before ComposeAt, which blends the picture with the part
    // of it that starts at `at`.
    image->SetBitmap(background->GetBitmap(CSkinImage::Picture, 0), CSkinImage::Background, 0);
    image->ComposeAt(CSkinImage::ComposeMode::Keep, at.x(), at.y(), 0, 0);
}

} // namespace

CProgressbar::CProgressbar(CWindow* page, int controlId)
{
    const QString className = QStringLiteral("progressbar");
    const CSkinImage* bar = SkinPicture(kBarImage);
    const QSize size = bar ? QSize(bar->GetWidth(CSkinImage::Picture), bar->GetHeight(CSkinImage::Picture)) : QSize();
    // It paints all of its area; no background is erased beneath it.
    RegisterWindowClass({className, std::nullopt, std::nullopt});
    CreateWindowObject({className, className, WindowStyle::Child, true, false, QRect(QPoint(0, 0), size),
                        page ? page->GetHandle() : nullptr, controlId});
    // Comes after the window is created, because the blend reads the bar's position. A bar that is
    // moved later needs LoadImages again, or it shows the page background of its old place.
    LoadImages();
}

unsigned CProgressbar::percent(unsigned long long position, unsigned range)
{
    // The product is 64-bit, so a large position times 100 does not overflow. The result is
    // rounded down: 499 of 500 is 99.
    return range == 0 ? 0 : static_cast<unsigned>(position * 100 / range);
}

void CProgressbar::SetRange(unsigned range, bool keepRatio)
{
    // With a zero range on either side there is no ratio to carry over, so the position restarts
    // at 0 and a redraw is always asked for.
    if (range == 0 || m_range == 0) {
        m_range = range;
        m_position = 0;
        m_changed = true;
        return;
    }
    if (range == m_range)
        return;
    // The shown percentage is compared, so a ratio scaled down to 0 is redrawn too.
    const unsigned oldPercent = percent(m_position, m_range);
    if (keepRatio)
        m_position *= range / m_range;
    m_range = range;
    // Position 250 of 500 kept in a range of 1000 falls from 50 to 25 percent, which raises the
    // flag.
    if (oldPercent != percent(m_position, range))
        m_changed = true;
}

void CProgressbar::SetPos(unsigned position)
{
    // A position past the range is ignored, not clamped: with a range of 500, 500 is accepted and
    // 501 changes nothing.
    if (position == m_position || position > m_range)
        return;
    // Compared before m_position is overwritten. With a range of 500, going from 10 to 14 stays at
    // 2 percent and leaves the flag alone, while 15 gives 3 and raises it.
    if (percent(m_position, m_range) != percent(position, m_range))
        m_changed = true;
    m_position = position;
}

bool CProgressbar::TakeChanged()
{
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

void CProgressbar::LoadImages()
{
    m_background = SkinPicture(kBarImage);
    m_highlight = SkinPicture(kHighlightImage);
    m_pageBackground = SkinPicture(kPageBackgroundImage);
    m_highlightStart = SkinPicture(kHighlightStartImage);
    const QPoint at = GetHandle() ? LogicalGeometry().topLeft() : QPoint();
    blendOver(m_background, m_pageBackground, at);
    blendOver(m_highlightStart, m_pageBackground, at);
    blendOver(m_highlight, m_pageBackground, at);
}

void CProgressbar::Paint(QPainter& painter)
{
    if (!m_background || !m_highlight || !m_highlightStart)
        return;
    const QImage start = bestBitmap(*m_highlightStart);
    const int width = g_bWebUpdateBarLayout ? kWebUpdateWidth : GetClientWidth();
    const int height = GetClientHeight();
    const QPoint origin = g_bWebUpdateBarLayout ? kWebUpdateOrigin : QPoint(0, 0);
    // Only the width beside the start piece can fill. The 64-bit type also keeps m_position *
    // track from overflowing. With a width of 340 and a start piece of 10, position 250 of 500
    // fills 165 of 330 pixels.
    const long long track = std::max(0, width - start.width());
    const int fill = m_range == 0 ? 0 : static_cast<int>(m_position * track / m_range);
    painter.save();
    if (g_bLayoutRTL) {
        // Drawn mirrored, as a mirrored device context would draw it: the bar fills from its
        // right end, and its start piece faces outwards.
        painter.translate(2 * origin.x() + width, 0);
        // A point x lands at 2 * origin.x() + width - x. With origin 40 and width 340 the ends 40
        // and 380 change places, so the bar is mirrored where it stands.
        painter.scale(-1, 1);
    }
    painter.drawImage(QRect(origin, QSize(width, height)), bestBitmap(*m_background));
    // Drawn at its own size even at position 0; the highlight starts at its right edge and is
    // stretched to the fill.
    painter.drawImage(origin, start);
    if (fill > 0)
        painter.drawImage(QRect(origin + QPoint(start.width(), 0), QSize(fill, height)), bestBitmap(*m_highlight));
    painter.restore();
}

bool CProgressbar::WindowProc(QEvent* event)
{
    if (event->type() != QEvent::Paint)
        return false;
    QPainter painter(GetHandle());
    Paint(painter);
    return true;
}
