// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/editors/PageEditorRules.h"

#include "message/smil/EditorCapability.h"
#include "message/smil/FitSize.h"

#include <algorithm>
#include <limits>

namespace pageeditor {

namespace {

// Holds the editor's arithmetic and choices, which work on plain values; MediaChangeRecord alone
// keeps state. calcLayout's margins go into fitCanvas, so both keep the same space free. The byte
// budget starts in initialBudget and spend lowers it for an accepted medium. The margin centres a
// side in its area or falls back to the minimum: 176 in 240 gives 32, while 220 gives 12, because
// 220 + 24 is not below 241.
int centringMargin(int side, int area)
{
    return side + 2 * kMinimumMargin < area + 1 ? (area - side) / 2 : kMinimumMargin;
}

} // namespace

std::optional<EditorLayout> calcLayout(QSize root, int zoomTextHeight)
{
    if (root.width() <= 0 || root.height() <= 0)
        return std::nullopt;
    EditorLayout layout;
    layout.horizontalMargin = centringMargin(root.width(), kMinimumScreenArea.width());
    layout.verticalMargin = centringMargin(root.height(), kMinimumScreenArea.height());
    layout.canvas = QRect(QPoint(layout.horizontalMargin, layout.verticalMargin), root);
    // A root of 176 by 144 with a zoom text 16 high has margins of 32 and 12, so the window is 240
    // by 232.
    layout.windowSize = QSize(root.width() + 2 * layout.horizontalMargin,
                              root.height() + zoomTextHeight + 2 * layout.verticalMargin + kSoundRowHeight);
    return layout;
}

QSize fitCanvas(QSize root, QSize client, const EditorLayout& layout, int zoomTextHeight)
{
    const int width = client.width() - 2 * layout.horizontalMargin;
    const int height = client.height() - 2 * layout.verticalMargin - zoomTextHeight - kSoundRowHeight;
    // An empty size tells the caller that the client has no room for a canvas.
    if (width <= 0 || height <= 0)
        return QSize(0, 0);
    return FitSizeMeet(width, height, root.width(), root.height());
}

QString zoomText(double scale)
{
    return QString::number(scale * 100.0, 'f', 0) + QLatin1Char('%');
}

bool canAddVideo(const CEditorCapability& capability, bool soundSet)
{
    // A limit of 0 rules the kind out. Otherwise a restricted class takes a video only on a page
    // without sound.
    return capability.GetPageTypeLimit(ElementKind::Video) != 0 && (capability.IsUnrestricted() || !soundSet);
}

bool canAddAudio(const CEditorCapability& capability, bool visualSet, ElementKind visualKind)
{
    // A restricted class lets sound stand beside a picture, but not beside a video.
    return capability.GetPageTypeLimit(ElementKind::Audio) != 0 &&
           (capability.IsUnrestricted() || !visualSet || visualKind == ElementKind::Img);
}

ElementKind kindForFormat(std::int32_t formatCode, std::uint32_t durationMs)
{
    switch (formatCode) {
    case 2: case 6: case 7: case 13:
        return ElementKind::Audio;
    case 1: case 3: case 4: case 5: case 8: case 9: case 11: case 12: case 14:
        return ElementKind::Video;
    case 0:
        // Code 0 is any picture format; one that lasts is an animation, shown as nothing known.
        return durationMs == 0 ? ElementKind::Img : ElementKind::Ref;
    default:
        return ElementKind::Ref;
    }
}

void MediaChangeRecord::record(ElementKind kind)
{
    // The second entry changes only when the other slot was the newest. Img, Audio, Audio leaves
    // Audio before Img; a Video that replaces a newest Img leaves an older Audio in second place.
    if (kind == ElementKind::Audio) {
        if (m_last != ElementKind::Audio)
            m_second = m_last;
    } else if (isVisual(kind)) {
        if (m_last == ElementKind::Audio)
            m_second = m_last;
    } else {
        return;
    }
    m_last = kind;
}

void MediaChangeRecord::withdraw(ElementKind kind)
{
    const auto sameSlot = [kind](ElementKind recorded) {
        return recorded == kind || (isVisual(kind) && isVisual(recorded));
    };
    // Img and Video share one slot, so either withdraws the other. When the newest entry goes, the
    // second moves up.
    if (sameSlot(m_last)) {
        m_last = m_second;
        m_second = ElementKind::Ref;
    } else if (sameSlot(m_second)) {
        m_second = ElementKind::Ref;
    }
}

std::uint32_t initialBudget(std::uint64_t remainingBytes)
{
    // Clamped before the cast, which would otherwise keep just the low 32 bits.
    const std::uint64_t clamped = std::min<std::uint64_t>(remainingBytes, std::numeric_limits<std::uint32_t>::max());
    const auto budget = static_cast<std::uint32_t>(clamped);
    // The reserve comes off a larger budget only, so the subtraction cannot wrap: 1000 becomes
    // 744, 200 stays 200.
    return budget > kPartReserve ? budget - kPartReserve : budget;
}

std::uint32_t spend(std::uint32_t budget, std::uint64_t fileSize)
{
    // The comparison comes first so that neither the cast nor the subtraction can wrap. A file of
    // 600 from 1000 leaves 400, less the reserve 144.
    const std::uint32_t left = fileSize >= budget ? 0 : budget - static_cast<std::uint32_t>(fileSize);
    return left > kPartReserve ? left - kPartReserve : left;
}

} // namespace pageeditor
