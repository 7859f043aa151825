// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/IdTextList.h"
#include "installer/config/SkinImage.h"
#include "installer/windows/Window.h"
#include "tests/installer/windows/ShippedSkin.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Compares the shipped skin, language and font files with what the resource object makes of them.
// This helper reads an id list straight from the payload folder, so the tests have ids to check
// that do not come through that object; a file that cannot be opened gives an empty list. Each
// test loads its own skin and stops if it is not ready.
std::map<std::uint32_t, QString> shippedList(const QString& relative)
{
    QFile file(QStringLiteral(ZINTRO_PAYLOAD_SOURCE_DIR) + u'/' + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return parseIdTextList(ByteVector(bytes.begin(), bytes.end()));
}

} // namespace

TEST(ShippedResources, EverySkinIdDecodesWithAnAlphaMask)
{
    windowstest::ShippedSkin skin;
    ASSERT_TRUE(skin.isReady());
    const auto list = shippedList(QStringLiteral("Resources/Graphic/Skin.icf"));
    // The minimum keeps an unreadable or shortened list from passing, since the loop would then
    // have little or nothing to check.
    ASSERT_GE(list.size(), 70u);
    for (const auto& [id, name] : list) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_GE(id, 700u);
        EXPECT_LE(id, 809u);
        // Reset for each id, so a pointer from the round before cannot satisfy the check below.
        CSkinImage* image = nullptr;
        ASSERT_EQ(skin.resources().GetImage(id, image), ResourceResult::Ok);
        ASSERT_NE(image, nullptr);
        EXPECT_FALSE(image->GetBitmap(CSkinImage::Mask, 0).isNull()) << "skin art must be able to blend";
    }
}

TEST(ShippedResources, LanguageFilesLoadAndCarryTheirTexts)
{
    windowstest::ShippedSkin skin;
    ASSERT_TRUE(skin.isReady());
    struct Case {
        const char* code;
        std::uint32_t id;
        const char16_t* text;
    };
    // The texts are compared as stored, with their placeholders and the doubled percent sign. Id
    // 20104 appears for two languages in a row, so the last case also shows that loading a
    // language replaces the one before.
    const Case cases[] = {
        {"eng-us", 20241, u"Step %s/%s"},
        {"eng-us", 20249, u"%s %% ( %s MB / %s MB )"},
        {"ger", 20104, u"Abbrechen"},
        {"heb", 20104, u"\u05D1\u05D9\u05D8\u05D5\u05DC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(skin.resources().LoadLanguage(LanguageFileName(QString::fromLatin1(c.code))), ResourceResult::Ok);
        QString text;
        EXPECT_EQ(skin.resources().GetString(c.id, text), ResourceResult::Ok);
        EXPECT_EQ(text, QString::fromUtf16(c.text));
    }
    const auto english = shippedList(QStringLiteral("Resources/Language/Installer_eng-us.txt"));
    for (const auto& [id, text] : english)
        EXPECT_TRUE(id == 1708 || (id >= 20100 && id <= 20269)) << id << " lies outside the installer's range";
}

TEST(ShippedResources, FontFaceResolvesToTheShippedFont)
{
    windowstest::ShippedSkin skin;
    ASSERT_TRUE(skin.isReady());
    const QString face = QString::fromUtf16(kInstallerFontFace);
    // The face is a name that the shipped font file answers to through Qt's substitution table, so
    // a font made elsewhere by that name finds it too.
    ASSERT_EQ(skin.resources().LoadFont(QStringLiteral("KVXFT.TTF"), face), ResourceResult::Ok);
    EXPECT_EQ(skin.resources().GetFont().family(), face);
    // Fonts that pages make by the face name reach the shipped file.
    const QStringList substitutes = QFont::substitutes(face);
    ASSERT_EQ(substitutes.size(), 1);
    EXPECT_EQ(substitutes.front().compare(QStringLiteral("DejaVu Sans"), Qt::CaseInsensitive), 0);
    // A failed load still removes the font installed earlier, so the table must be empty
    // afterwards. This has to come last, as the checks above need the substitution.
    EXPECT_EQ(skin.resources().LoadFont(QStringLiteral("MISSING.TTF"), face), ResourceResult::ImageNotReadable);
    EXPECT_TRUE(QFont::substitutes(face).isEmpty()) << "the font loaded before is still installed";
}
