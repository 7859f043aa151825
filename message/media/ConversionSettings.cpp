// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/media/ConversionSettings.h"

#include "message/smil/EditorCapability.h"

// Holds the settings record, created on the first call, and turns indexes into pixel sizes. A
// picture index has meaning only together with its content class.
ConversionSettings& ConversionSettings::Current()
{
    static ConversionSettings settings;
    return settings;
}

std::vector<QSize> ResolutionList(std::int32_t contentClass)
{
    if (contentClass == kNoContentClass)
        return {{160, 120}, {352, 288}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    if (contentClass == std::int32_t(ContentClass::Text) || contentClass == std::int32_t(ContentClass::ImageBasic))
        return {{160, 120}};
    return {{160, 120}, {352, 288}, {640, 480}};
}

QSize ResolutionAt(std::int32_t contentClass, int index)
{
    const std::vector<QSize> list = ResolutionList(contentClass);
    // Index 3 is 800 x 600 without a class, but lies outside the rich image list and gives an
    // empty size there.
    return index >= 0 && std::size_t(index) < list.size() ? list[std::size_t(index)] : QSize();
}

QSize VideoTargetSize(int index)
{
    return index != 0 ? QSize(176, 144) : QSize(128, 96);
}
