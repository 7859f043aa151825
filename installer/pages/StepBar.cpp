// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/pages/StepBar.h"

#include "installer/config/ResourceManager.h"
#include "installer/config/SkinImage.h"
#include "installer/config/TextFormat.h"
#include "installer/pages/internal/Blend.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Draws the wizard's step text and, below it, a bar assembled from skin pictures. The constructor
// fetches the pictures once, and Paint lays them down in order: background, left end, filling,
// right end, separators, so that later pieces cover earlier ones. FillingEnd works in offsets from
// the bar's reading start, and Paint alone turns these into left-to-right or mirrored positions.
// Missing pictures are skipped, and without the background only the text is drawn.
constexpr std::uint32_t kPageBackground = 729;
constexpr std::uint32_t kBarBackground = 737;
constexpr std::uint32_t kLeftEnd = 794;
constexpr std::uint32_t kRightEnd = 795;
constexpr std::uint32_t kFilling = 744;
constexpr std::uint32_t kSeparator = 742;
constexpr std::uint32_t kStepText = 20241;
// The separators leave this much of the bar free above and below them.
constexpr int kSeparatorInset = 3;

CSkinImage* imageOf(CResourceManager* resources, std::uint32_t id)
{
    // Stays null without a manager; the result of GetImage is not checked, so callers test the
    // pointer instead.
    CSkinImage* image = nullptr;
    if (resources)
        resources->GetImage(id, image);
    return image;
}

} // namespace

using pages::BlendedOver;
using pages::PictureSize;

CStepBar::CStepBar(CResourceManager* resources)
    : m_resources(resources)
    , m_pageBackground(imageOf(resources, kPageBackground))
    , m_barBackground(imageOf(resources, kBarBackground))
    , m_leftEnd(imageOf(resources, kLeftEnd))
    , m_rightEnd(imageOf(resources, kRightEnd))
    , m_filling(imageOf(resources, kFilling))
    , m_separator(imageOf(resources, kSeparator))
{
    // This changes the image obtained from the manager, not a copy, by putting the page's picture
    // behind the bar.
    if (m_barBackground && m_pageBackground)
        m_barBackground->SetBitmap(m_pageBackground->GetBitmap(CSkinImage::Picture, 0), CSkinImage::Background, 0);
}

int CStepBar::GetWidth() const
{
    return PictureSize(m_barBackground).width();
}

QString CStepBar::stepText() const
{
    QString current = QString::number(m_current);
    QString count = QString::number(m_count);
    // In right-to-left layout the two numbers trade places, so step 2 of 5 gives 5/2 when there is
    // no pattern.
    if (g_bLayoutRTL)
        std::swap(current, count);
    QString pattern;
    if (!m_resources || m_resources->GetString(kStepText, pattern) != ResourceResult::Ok)
        return current + u'/' + count;
    return FormatText(pattern, {current, count});
}

int CStepBar::FillingEnd() const
{
    const int width = GetWidth();
    // Rounded down: a bar 302 wide with 4 steps has segments of 75, and its last 2 pixels belong
    // to none. A count of 0 gives 0 instead of a division by zero.
    const int segment = m_count > 0 ? width / m_count : 0;
    const int left = PictureSize(m_leftEnd).width();
    const int x0 = left;
    // Equal to the filling's start, so Paint draws no filling before the first step.
    if (m_current <= 0)
        return x0;
    if (m_current < m_count)
        return x0 + m_current * segment - left;
    // At the last step, room is left for the right end piece. With width 300, 4 steps and end
    // pieces 4 wide, step 2 ends at 150 and step 4 at 296, where the right piece fills 296 to 299.
    return x0 + m_count * segment - left - PictureSize(m_rightEnd).width();
}

// In right-to-left layout the bar is drawn mirrored, as a mirrored device context would draw it:
// it fills from its right end, and the end pieces face outwards.
void CStepBar::Paint(QPainter& painter, int x, int y)
{
    const int width = GetWidth();
    const QString text = stepText();
    const QFontMetrics metrics(painter.font());
    const QRect measured = metrics.boundingRect(text);
    painter.drawText(QRect(x + (width - measured.width()) / 2, y, measured.width(), measured.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    if (!m_barBackground)
        return;

    // The bar hangs from the measured text, so a larger font moves it down.
    const int top = y + measured.height() + 2;
    const bool mirrored = g_bLayoutRTL;
    // The place of a piece given by its offset from the bar's reading start and its width.
    auto placed = [&](int offset, int pieceWidth, int pieceTop, int height) {
        return QRect(mirrored ? x + width - offset - pieceWidth : x + offset, pieceTop, pieceWidth, height);
    };
    auto drawPiece = [&](CSkinImage* image, const QRect& at) {
        const QImage blended = BlendedOver(image, m_pageBackground, at.topLeft());
        painter.drawImage(at, mirrored ? blended.mirrored(true, false) : blended);
    };
    drawPiece(m_barBackground, placed(0, width, top, PictureSize(m_barBackground).height()));
    if (m_leftEnd)
        drawPiece(m_leftEnd, placed(0, PictureSize(m_leftEnd).width(), top, PictureSize(m_leftEnd).height()));

    // The filling begins after the left end piece, and its picture is stretched to the distance
    // reached. For a bar at x 100, 300 wide, offsets 4 to 150 start at x 104, or at 250 when
    // mirrored.
    const int start = PictureSize(m_leftEnd).width();
    const int end = FillingEnd();
    if (m_filling && end > start)
        drawPiece(m_filling, placed(start, end - start, top, PictureSize(m_filling).height()));
    // The right end piece appears only once the last step is reached.
    if (m_count > 0 && m_current >= m_count && m_rightEnd)
        drawPiece(m_rightEnd, placed(end, PictureSize(m_rightEnd).width(), top, PictureSize(m_rightEnd).height()));
    if (!m_separator || m_count <= 0)
        return;
    // Uses the same rounding as FillingEnd, so the separators stand where the filling of a step
    // ends: at 75, 150 and 225 for four steps on 300 pixels.
    const int segment = width / m_count;
    const QSize separator = PictureSize(m_separator);
    // Over the filling, so a separator inside the filled part keeps its colour there.
    const QImage line = BlendedOver(m_separator, m_filling, QPoint(0, 0));
    for (int i = 1; i < m_count; ++i)
        painter.drawImage(placed(i * segment, separator.width(), top + kSeparatorInset,
                                 separator.height() - 2 * kSeparatorInset),
                          line);
}
