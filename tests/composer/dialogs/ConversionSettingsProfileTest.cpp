// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/ConversionSettingsProfile.h"

#include "message/media/ConversionSettings.h"
#include "message/smil/EditorCapability.h"
#include "platform/registry/Profile.h"
#include "tests/platform/registry/RegistryRoot.h"

#include <gtest/gtest.h>

namespace {

// Checks how conversion settings travel between the profile and the in-memory record. The first
// test stores single entries and loads them, showing that missing or out-of-range values fall back
// to defaults while boundary values are kept. The second saves a full record and loads it under
// several content classes, showing that the stored indices stay the same while the sizes derived
// from them are worked out at load time. Loading therefore depends on two inputs, the profile
// section and the process-wide editor capability, which has to be set before each load.
const AppProfile kProfile(QStringLiteral("Kavex"), QStringLiteral("Zintro"));
const QString kSection = QStringLiteral("Settings");

} // namespace

TEST(ConversionSettingsProfileTest, MissingAndOutOfRangeValuesTakeTheirDefaults)
{
    RegistryRoot registry;
    CEditorCapability::Current().SetContentClass(4);
    struct Case {
        const char* entry;
        int stored;
        int ConversionSettings::*field;
        int loaded;
    };
    // Each bound is tested from both sides: compression 101 falls back to 75 while 100 is kept,
    // and an audio limit of 1023 becomes 10240 while 1024 stays.
    const Case cases[] = {
        {"Img_Compression", 0, &ConversionSettings::imgCompression, 75},
        {"Img_Compression", 101, &ConversionSettings::imgCompression, 75},
        {"Img_Compression", 100, &ConversionSettings::imgCompression, 100},
        {"Aud_Size_Limit", 1023, &ConversionSettings::audSizeLimit, 10240},
        {"Aud_Size_Limit", -5, &ConversionSettings::audSizeLimit, 10240},
        {"Aud_Size_Limit", 1024, &ConversionSettings::audSizeLimit, 1024},
        {"Vid_Size_Limit", 0, &ConversionSettings::vidSizeLimit, 51200},
        {"Vid_UseCurrent", 1, &ConversionSettings::vidUseCurrent, 1},
    };
    ConversionSettings settings;
    // A stale value no default uses, so the 0 expected below proves that loading overwrites the
    // field even when nothing is stored.
    settings.audUseCurrent = 7;
    LoadConversionSettings(kProfile, settings);
    EXPECT_EQ(settings.audUseCurrent, 0) << "nothing stored: defaults";
    EXPECT_EQ(settings.audSizeLimit, 10240);
    EXPECT_EQ(settings.vidSizeLimit, 51200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(kProfile.writeInt(kSection, QLatin1String(c.entry), c.stored));
        LoadConversionSettings(kProfile, settings);
        EXPECT_EQ(settings.*c.field, c.loaded) << c.stored;
    }
}

TEST(ConversionSettingsProfileTest, SavedValuesComeBackWithTheirDerivedSizes)
{
    RegistryRoot registry;
    ConversionSettings saved;
    saved.audUseCurrent = 1;
    saved.audUseMaxSize = 1;
    saved.audSizeLimit = 20480;
    saved.imgUseCurrent = 1;
    saved.imgShrink = 1;
    saved.imgCompression = 33;
    saved.imgTargetIndex = 1;
    saved.vidUseCurrent = 1;
    saved.vidUseMaxSize = 1;
    saved.vidResIndex = 1;
    saved.vidSizeLimit = 4096;
    ASSERT_TRUE(SaveConversionSettings(kProfile, saved));

    struct Case {
        std::int32_t contentClass;
        QSize target;
    };
    // The saved image index is 1 throughout. Class 4 and no class both have 352 x 288 there, while
    // class 1 yields a default QSize, which is invalid, not 0 x 0.
    for (const Case& c : {Case{4, {352, 288}}, Case{1, {}}, Case{kNoContentClass, {352, 288}}}) {
        SCOPED_TRACE(c.contentClass);
        CEditorCapability::Current().SetContentClass(c.contentClass);
        ConversionSettings loaded;
        LoadConversionSettings(kProfile, loaded);
        EXPECT_EQ(loaded.audUseCurrent, 1);
        EXPECT_EQ(loaded.audUseMaxSize, 1);
        EXPECT_EQ(loaded.audSizeLimit, 20480);
        EXPECT_EQ(loaded.imgCompression, 33);
        EXPECT_EQ(loaded.imgTargetIndex, 1);
        EXPECT_EQ(loaded.vidSizeLimit, 4096);
        EXPECT_EQ(loaded.vidUseCurrent, 1);
        EXPECT_EQ(loaded.imageTarget, c.target) << "index 1 of the class's list";
        EXPECT_EQ(loaded.videoSize, QSize(176, 144));
    }
    // The fallback of -1 tells a missing entry apart from a stored index.
    EXPECT_EQ(kProfile.getInt(kSection, QStringLiteral("Vid_Res_Index"), -1), 1);
}
