// SPDX-License-Identifier: GPL-3.0-or-later
// The skin as the installer reads it from its own payload, not from loose files.
#include "installer/config/IdTextList.h"
#include "installer/config/ResourceManager.h"
#include "installer/config/SkinImage.h"
#include "installer/payload/PayloadReader.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(BundleSkinTest, EverySkinPictureOfTheBundleIsTheFileItNames)
{
    CPayloadReader reader;
    ASSERT_EQ(reader.Open(QStringLiteral(ZINTRO_INSTALLER_BUNDLE), nullptr), PayloadResult::Ok);
    CResourceManager resources(&reader);
    ASSERT_EQ(resources.LoadSkin(), ResourceResult::Ok);
    ByteVector list;
    ASSERT_EQ(reader.ReadFile(QStringLiteral("Skin.icf"), QString::fromUtf16(kGraphicFolder), list), PayloadResult::Ok);
    const std::map<std::uint32_t, QString> names = parseIdTextList(list);
    // The small buttons, whose names end the names of the big ones that the archive stores first.
    for (std::uint32_t id = 707; id <= 711; ++id)
        ASSERT_TRUE(names.count(id)) << "skin id " << id << " missing";

    for (const auto& [id, name] : names) {
        SCOPED_TRACE(id);
        SCOPED_TRACE(name.toStdString());
        CSkinImage* image = nullptr;
        ASSERT_EQ(resources.GetImage(id, image), ResourceResult::Ok);
        ASSERT_NE(image, nullptr);
        CSkinImage expected;
        ASSERT_TRUE(expected.LoadPngFile(QStringLiteral(ZINTRO_SKIN_DIR "/") + name));
        EXPECT_TRUE(image->GetBitmap(CSkinImage::Picture, 0) == expected.GetBitmap(CSkinImage::Picture, 0))
            << "the bundle shows another picture for this id";
    }
}

} // namespace
