// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/ConversionSettingsProfile.h"

#include "message/media/ConversionSettings.h"
#include "message/smil/EditorCapability.h"
#include "platform/registry/Profile.h"

#include <QString>

#include <climits>

namespace {

// Moves the conversion settings between the profile and memory, driven by one table that ties each
// value name to its field and its permitted range. Loading checks each value and then derives the
// picture and video sizes from the loaded indexes; saving writes the table's fields as they are,
// without those derived sizes.
const QString kSection = QStringLiteral("Settings");
// The pages take sizes in whole KB, from 1 KB up.
constexpr int kMinSizeLimit = 1024;

// `field` is a pointer to a member, so one loop can serve every value; a new setting of this type
// needs only a new row.
struct Entry {
    const char* name;
    std::int32_t ConversionSettings::*field;
    int minimum;
    int maximum;
};

// In the order the values are read and written.
constexpr Entry kEntries[] = {
    {"Aud_Use_Max_Size", &ConversionSettings::audUseMaxSize, INT_MIN, INT_MAX},
    {"Aud_Size_Limit", &ConversionSettings::audSizeLimit, kMinSizeLimit, INT_MAX},
    {"Aud_Use_Current", &ConversionSettings::audUseCurrent, INT_MIN, INT_MAX},
    {"Img_Shrink", &ConversionSettings::imgShrink, INT_MIN, INT_MAX},
    {"Img_Target_Index", &ConversionSettings::imgTargetIndex, INT_MIN, INT_MAX},
    {"Img_Compression", &ConversionSettings::imgCompression, 1, 100},
    {"Img_Use_Current", &ConversionSettings::imgUseCurrent, INT_MIN, INT_MAX},
    {"Vid_Use_Max_Size", &ConversionSettings::vidUseMaxSize, INT_MIN, INT_MAX},
    {"Vid_Size_Limit", &ConversionSettings::vidSizeLimit, kMinSizeLimit, INT_MAX},
    {"Vid_Res_Index", &ConversionSettings::vidResIndex, INT_MIN, INT_MAX},
    {"Vid_UseCurrent", &ConversionSettings::vidUseCurrent, INT_MIN, INT_MAX},
};

} // namespace

void LoadConversionSettings(const AppProfile& profile, ConversionSettings& settings)
{
    // Fallbacks come from a fresh object, so whatever `settings` held before the call does not
    // survive as a default.
    const ConversionSettings defaults;
    for (const Entry& entry : kEntries) {
        const int fallback = defaults.*entry.field;
        const int value = profile.getInt(kSection, QLatin1String(entry.name), fallback);
        // A value out of range is not clamped: a compression of 101 becomes the default, not 100,
        // and a size limit of 1023 does too, while 1024 is kept.
        settings.*entry.field = value >= entry.minimum && value <= entry.maximum ? value : fallback;
    }
    // Must follow the loop, because both derived sizes depend on indexes read there.
    settings.imageTarget = ResolutionAt(CEditorCapability::Current().GetContentClass(), settings.imgTargetIndex);
    settings.videoSize = VideoTargetSize(settings.vidResIndex);
}

bool SaveConversionSettings(const AppProfile& profile, const ConversionSettings& settings)
{
    bool written = true;
    // The write stands left of && so that it still runs after an earlier failure; the other way
    // round, the first failure would skip all later values.
    for (const Entry& entry : kEntries)
        written = profile.writeInt(kSection, QLatin1String(entry.name), settings.*entry.field) && written;
    return written;
}
