// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/document/internal/ContentClassRules.h"

#include "message/media/ExtensionFilter.h"
#include "message/smil/EditorCapability.h"
#include "message/smil/Element.h"

namespace {

// Chooses the class by size first and by media second. Up to 30720 bytes the media alone decide;
// up to 102400 they only choose between rich image and basic video; up to 307200 the answer is
// rich video whatever the media are, and above that 65535. The limits themselves still belong to
// the smaller class.
constexpr std::int32_t kText = static_cast<std::int32_t>(ContentClass::Text);
constexpr std::int32_t kImageBasic = static_cast<std::int32_t>(ContentClass::ImageBasic);
constexpr std::int32_t kImageRich = static_cast<std::int32_t>(ContentClass::ImageRich);
constexpr std::int32_t kVideoBasic = static_cast<std::int32_t>(ContentClass::VideoBasic);
constexpr std::int32_t kVideoRich = static_cast<std::int32_t>(ContentClass::VideoRich);
constexpr std::int32_t kNone = 65535;

// Picture sizes in pixels that the image classes take.
constexpr int kBasicWidth = 160;
constexpr int kBasicHeight = 120;
constexpr int kRichWidth = 640;
constexpr int kRichHeight = 480;

// One side over the limit is enough: 640 x 480 is not large, 640 x 481 is.
bool isLargePicture(const CElement& element)
{
    return element.GetSize().width() > kRichWidth || element.GetSize().height() > kRichHeight;
}

// Below the text limit the media decide, in tree order.
std::int32_t smallMessageClass(std::span<CElement* const> media, const QString& passThroughAudio)
{
    // From here the class only rises, from text to basic image to rich image; a video or a large
    // picture ends the walk at once.
    std::int32_t contentClass = kText;
    for (const CElement* element : media) {
        switch (element->GetKind()) {
        case ElementKind::Video: return kVideoBasic;
        case ElementKind::Audio:
            if (listHasExtension(passThroughAudio,
                                 lowerExtension(element->GetAttribute(ElementAttribute::Src))))
                contentClass = kImageRich;
            else if (contentClass != kImageRich)
                contentClass = kImageBasic;
            break;
        case ElementKind::Img:
            // Alone, a picture of 160 x 120 gives the basic class, 161 x 120 the rich one and 641
            // x 480 basic video. Once the class is rich, a small picture skips this branch and
            // ends in the last one, which keeps it rich.
            if (contentClass != kImageRich && element->GetSize().width() <= kBasicWidth &&
                element->GetSize().height() <= kBasicHeight)
                contentClass = kImageBasic;
            else if (isLargePicture(*element))
                return kVideoBasic;
            else
                contentClass = kImageRich;
            break;
        default: break;
        }
    }
    return contentClass;
}

bool needsVideoClass(std::span<CElement* const> media)
{
    for (const CElement* element : media)
        if (element->GetKind() == ElementKind::Video ||
            (element->GetKind() == ElementKind::Img && isLargePicture(*element)))
            return true;
    return false;
}

} // namespace

std::int32_t smallestContentClass(std::uint64_t size, std::span<CElement* const> media,
                                  const QString& passThroughAudio)
{
    if (size <= kTextClassLimit)
        return smallMessageClass(media, passThroughAudio);
    // Sounds need no look here, because the rich image class is already the least that this size
    // gets.
    if (size <= kImageRichLimit)
        return needsVideoClass(media) ? kVideoBasic : kImageRich;
    if (size <= kVideoRichLimit)
        return kVideoRich;
    return kNone;
}
