// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/Configuration.h"

#include "tests/installer/config/ConfigurationText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using configtest::parsedConfiguration;

namespace {

// Parses configuration texts and reads the results back: defaults for absent keys, the syntax of
// values, how sections become packages and list entries, and the removal of packages. The texts go
// through parsedConfiguration, which needs no files and no payload reader. Indexed getters that
// fill an output argument report by their return value whether the entry exists. The languages
// helper gathers the language ids into one vector, so that a whole list can be compared at once.
std::vector<std::uint32_t> languages(const CConfiguration& configuration)
{
    std::vector<std::uint32_t> list;
    int index = 0;
    std::uint32_t lcid = 0;
    // NextLanguage moves index on itself. Nothing else in the loop changes it, so the loop ends
    // only when the call returns false.
    while (configuration.NextLanguage(index, lcid))
        list.push_back(lcid);
    return list;
}

} // namespace

TEST(ConfigurationParseTest, DefaultsHoldWhereTheFileSaysNothing)
{
    // One empty package section is the whole text, so what the getters return below is a default
    // and not a parsed value.
    const auto configuration = parsedConfiguration(QStringLiteral("[MSI1]\n"));
    EXPECT_TRUE(configuration->GetSilentMode().isEmpty());
    EXPECT_FALSE(configuration->GetShowSplash());
    EXPECT_EQ(configuration->GetMainPackageIndex(), 0);
    EXPECT_EQ(configuration->GetLogMode().bits, 0u);
    WebUpdateSettings web;
    // Without a [WEB UPDATE] section the getter returns false, and the struct must still hold
    // usable defaults, with -1 as the timeout.
    EXPECT_FALSE(configuration->GetWebUpdateSettings(web));
    EXPECT_EQ(web.timeout, -1);
    EXPECT_EQ(web.maxDownloadSize, WebUpdateSettings::kDefaultMaxDownloadSize);
    EXPECT_FALSE(web.enabled);

    ASSERT_EQ(configuration->GetPackageCount(), 1) << "a section without keys is still a package";
    // The dereference relies on the count asserted above, since GetPackage returns null for an
    // index past the last package.
    const CPackageInfo& package = *configuration->GetPackage(0);
    EXPECT_EQ(package.uninstallMode, UninstallMode::Always);
    EXPECT_TRUE(package.repair);
    EXPECT_FALSE(package.requireReboot);
    EXPECT_EQ(package.targetSystem, TargetSystem::Any);
    EXPECT_EQ(configuration->GetPackage(1), nullptr);
}

TEST(ConfigurationParseTest, GeneralValuesFollowTheirSyntax)
{
    // Numbers stop at the first character that is no digit: 1031abc gives 1031 and abc gives 0.
    // Too large a value is clamped, so 99999999999 becomes 2147483647. In Languages an empty field
    // between commas counts as 0, while a comma at the end adds nothing, and characters in front
    // of the digits are skipped, so x2057 gives 2057.
    const struct {
        // A key matches in any letter case, but blanks before the equals sign make it another key,
        // so "SilentMode = SWL" sets nothing. The first equals sign ends the key and later ones
        // belong to the value, as in A=1 B=2. Blanks in a value are kept, as TargetFolder shows.
        const char* line;
        // A log string counts only if it begins with /L in either case, so /X* and *v give no
        // bits. One letter may set several bits: the two in /Lmc give 0x841, which is three bits.
        // In "/LIWE X" the three letters give the three bits of 0x16 and the X behind the blank
        // adds none. MainPackage counts from one, so MSI2 is index 1, and both MSI0 and a bare 2
        // fall back to index 0.
        std::function<bool(const CConfiguration&)> holds;
    } cases[] = {
        {"ShowSplash=", [](const CConfiguration& c) { return !c.GetShowSplash(); }},
        {"ShowSplash=no", [](const CConfiguration& c) { return c.GetShowSplash(); }},
        {"ShowSplash=0", [](const CConfiguration& c) { return !c.GetShowSplash(); }},
        {"NetworkDriveInstalllation=1", [](const CConfiguration& c) { return c.GetNetworkDriveInstallation(); }},
        {"EulaFileFormat=rtf", [](const CConfiguration& c) { return c.GetEulaFileFormat() == QLatin1String(".rtf"); }},
        {"EulaFileFormat=.rtf", [](const CConfiguration& c) { return c.GetEulaFileFormat() == QLatin1String(".rtf"); }},
        {"Languages=1033,,1031", [](const CConfiguration& c) { return languages(c) == std::vector<std::uint32_t>{1033, 0, 1031}; }},
        {"Languages= 1033, x2057,", [](const CConfiguration& c) { return languages(c) == std::vector<std::uint32_t>{1033, 2057}; }},
        {"DefaultLanguage=1031abc", [](const CConfiguration& c) { return c.GetDefaultLanguage() == 1031u; }},
        {"RequiredDiskSpace=99999999999", [](const CConfiguration& c) { return c.GetRequiredDiskSpace() == 2147483647; }},
        {"RequiredDiskSpace=abc", [](const CConfiguration& c) { return c.GetRequiredDiskSpace() == 0; }},
        {"TeaserShowType=RECURRING", [](const CConfiguration& c) { return c.GetTeaserShowType() == kTeaserShowRecurring; }},
        {"TeaserShowType=Once", [](const CConfiguration& c) { return c.GetTeaserShowType() == kTeaserShowOther; }},
        {"silentmode=SWL", [](const CConfiguration& c) { return c.GetSilentMode() == QLatin1String("SWL"); }},
        {"SilentMode = SWL", [](const CConfiguration& c) { return c.GetSilentMode().isEmpty(); }},
        {"CommonCustomOptions=A=1 B=2", [](const CConfiguration& c) { return c.GetCommonCustomOptions() == QLatin1String("A=1 B=2"); }},
        {"TargetFolder= Zintro ", [](const CConfiguration& c) { return c.GetTargetFolder().value == QLatin1String(" Zintro "); }},
        {"Font=Kavex Sans SemiBold", [](const CConfiguration& c) { return c.GetFont() == QLatin1String("Kavex Sans SemiBold"); }},
        {"FontFile=KVXFT.TTF", [](const CConfiguration& c) { return c.GetFontFile() == QLatin1String("KVXFT.TTF") && c.GetFont().isEmpty(); }},
        {"HelpURL=http://example.org/?a=b", [](const CConfiguration& c) { return c.GetHelpUrl() == QLatin1String("http://example.org/?a=b"); }},
        {"MainPackage=MSI2", [](const CConfiguration& c) { return c.GetMainPackageIndex() == 1; }},
        {"MainPackage=MSI0", [](const CConfiguration& c) { return c.GetMainPackageIndex() == 0; }},
        {"MainPackage=2", [](const CConfiguration& c) { return c.GetMainPackageIndex() == 0; }},
        {"LoggingString=/l*v+", [](const CConfiguration& c) { return c.GetLogMode().bits == 0x1FDFu && c.GetLogMode().append; }},
        {"LoggingString=/LIWE X", [](const CConfiguration& c) { return c.GetLogMode().bits == 0x16u; }},
        {"LoggingString=/Lmc", [](const CConfiguration& c) { return c.GetLogMode().bits == 0x841u; }},
        {"LoggingString=/X*", [](const CConfiguration& c) { return c.GetLogMode().bits == 0u; }},
        {"LoggingString=*v", [](const CConfiguration& c) { return c.GetLogMode().bits == 0u; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The parsed configuration is a temporary that lives until the end of this expression, so
        // a predicate may use the reference but must not keep it.
        EXPECT_TRUE(
            c.holds(*parsedConfiguration(QStringLiteral("[GENERAL]\n") + QString::fromUtf8(c.line) + QLatin1Char('\n'))));
    }
}

TEST(ConfigurationParseTest, SectionsAreDispatchedByNameWithoutTheirDigits)
{
    // Digits are dropped before a section name is matched, so [MSI7] and [MSI2] are both package
    // sections and become packages 0 and 1 in file order. An unknown section must also end the one
    // before it, or ignored.msi would replace seven.msi. The [MSI9] in the comment line must not
    // add a third package.
    const auto configuration = parsedConfiguration(QStringLiteral(
        "Languages=9999\n"              // outside any section
        "[GENERAL]\n"
        "MainPackage=MSI2\n"
        "Languages=1033\n"
        "CustomActionPre=pre1.exe\n"
        "// [MSI9] in a comment\n"
        "[general]\n"                   // section names are case-sensitive: ignored
        "Languages=1\n"
        "[MSI7]\n"
        "Name=seven.msi\n"
        "[UNKNOWN]\n"
        "Name=ignored.msi\n"
        "[MSI2]\n"
        "Name=two.msi\n"
        "Repair=yes\n"
        "[GENERAL]\n"
        "Languages=1031\n"
        "CustomActionPre=pre2.exe\n"
        "TargetFolder=Later\n"));
    ASSERT_EQ(configuration->GetPackageCount(), 2);
    EXPECT_EQ(configuration->GetPackage(0)->name, QLatin1String("seven.msi"));
    EXPECT_EQ(configuration->GetPackage(1)->name, QLatin1String("two.msi"));
    EXPECT_FALSE(configuration->GetPackage(1)->repair) << "only the value 1 sets a flag";
    EXPECT_EQ(configuration->GetMainPackageIndex(), 1) << "MSI2 is the second section, whatever its digits";
    // The second [GENERAL] section appends to the list of the first. The 9999 before any section
    // and the 1 under [general] are both dropped.
    EXPECT_EQ(languages(*configuration), (std::vector<std::uint32_t>{1033, 1031}));
    EXPECT_EQ(configuration->GetTargetFolder().value, QLatin1String("Later"));
    // Unlike TargetFolder, which holds one value, a repeated CustomActionPre adds another action.
    ASSERT_EQ(configuration->GetCommonPreActionCount(), 2);
    CustomAction action;
    EXPECT_TRUE(configuration->GetCommonPreAction(1, action));
    EXPECT_EQ(action.program, QLatin1String("pre2.exe"));
    // An index past the end returns false and leaves the output as it was, so action still holds
    // the entry read before.
    EXPECT_FALSE(configuration->GetCommonPreAction(2, action));
    EXPECT_EQ(action.program, QLatin1String("pre2.exe"));
}

TEST(ConfigurationParseTest, PackageKeys)
{
    // The second and third lines differ in more than letter case: NAME is the key Name, while
    // "Name " with its blank is an unknown key and must not overwrite the first value.
    const auto configuration = parsedConfiguration(QStringLiteral(
        "[MSI1]\n"
        "NAME=Zintro.msi\n"
        "Name = ignored.msi\n"
        "Version=1.2.3.4\n"
        "DisplayName=Zintro\n"
        "DisplayName_1031=Zintro (Deutsch)\n"
        "CustomOptions=A=1\n"
        "UpgradeCode=A2D94C57-1B3E-4F60-8C2A-7E5D1F0B3C89\n"
        "ProductGUID={6F3B2A1E-4C8D-4E7A-9B51-2D0C7E9A4F13}trailing\n"
        "UninstallMode=IF_SAME_VERSION\n"
        "TargetSystem=64\n"
        "TransformsRequired=1\n"
        "RequireReboot=1\n"
        "Hidden=1\n"
        "CustomActionPreMSI=before.exe\n"
        "CustomActionPostMSI=after.exe\n"
        "CustomActionPostMSI=after2.exe\n"
        "[MSI2]\n"
        "UninstallMode=always\n"
        "TargetSystem=32\n"));
    ASSERT_EQ(configuration->GetPackageCount(), 2);
    const CPackageInfo& first = *configuration->GetPackage(0);
    EXPECT_EQ(first.name, QLatin1String("Zintro.msi")) << "blanks around the key are part of it";
    EXPECT_EQ(first.version, QLatin1String("1.2.3.4"));
    // The digits behind DisplayName_ become the map key. A missing key makes at() throw, which
    // fails the test instead of inserting an empty name.
    EXPECT_EQ(first.displayNameByLcid.at(1031), QLatin1String("Zintro (Deutsch)"));
    EXPECT_EQ(first.customOptions, QLatin1String("A=1"));
    // Braces are added where the file leaves them out, so GUIDs from both notations can be
    // compared as plain text.
    EXPECT_EQ(first.upgradeCode, QLatin1String("{A2D94C57-1B3E-4F60-8C2A-7E5D1F0B3C89}"));
    // The value is cut after the closing brace, so "trailing" is lost.
    EXPECT_EQ(first.productGuid, QLatin1String("{6F3B2A1E-4C8D-4E7A-9B51-2D0C7E9A4F13}"));
    EXPECT_EQ(first.uninstallMode, UninstallMode::IfSameVersion);
    EXPECT_EQ(first.targetSystem, TargetSystem::Bit64);
    EXPECT_TRUE(first.transformsRequired);
    EXPECT_TRUE(first.requireReboot);
    EXPECT_TRUE(first.hidden);
    // The size has to be asserted first because the second element is read below. Repeated action
    // keys keep the order of the file.
    ASSERT_EQ(first.customActionPostMsi.size(), 2u);
    EXPECT_EQ(first.customActionPreMsi.at(0).program, QLatin1String("before.exe"));
    EXPECT_EQ(first.customActionPostMsi.at(1).program, QLatin1String("after2.exe"));

    const CPackageInfo& second = *configuration->GetPackage(1);
    // A value that is present but not recognised gives No, whereas an absent key keeps the default
    // Always.
    EXPECT_EQ(second.uninstallMode, UninstallMode::No) << "values are compared as written";
    EXPECT_EQ(second.targetSystem, TargetSystem::Bit32);
}

TEST(ConfigurationParseTest, EachOtherSectionAddsOneEntry)
{
    // A repeated [AUTOSTART] or [TEASER] section starts a new entry, even if it has no keys. The
    // two [WEB UPDATE] sections are different: they fill one shared set of settings.
    const auto configuration = parsedConfiguration(QStringLiteral(
        "[AUTOSTART]\n"
        "ComponentGUID=1111\n"
        "ProductGUID={2222}\n"
        "CommandLine=--tray --quiet\n"
        "IncludeInReboot=1\n"
        "[AUTOSTART]\n"
        "[TEASER1]\n"
        "TextID=20200\n"
        "GraphicID=780\n"
        "GraphicID_RTL=781\n"
        "Font=Kavex Sans\n"
        "FontColor=255,128,7\n"
        "[TEASER2]\n"
        "FontColor=1000,20\n"
        "[BLOCKING PRODUCT]\n"
        "UpgradeCode=3333\n"
        "VersionMax=2.0\n"
        "[REQUIRED PRODUCT]\n"
        "UpgradeCode={4444}\n"
        "VersionMin=1.0\n"
        "[WEB UPDATE]\n"
        "Server=updates.example.org\n"
        "[WEB UPDATE]\n"
        "FileName=update.txt\n"
        "Timeout=5000\n"
        "MaxSize=80000000\n"));
    ASSERT_EQ(configuration->GetAutostartCount(), 2);
    AutostartEntry autostart;
    ASSERT_TRUE(configuration->GetAutostart(0, autostart));
    // Parsing adds the braces without checking the length, so 1111 becomes {1111}. A product GUID
    // that is too short is refused later, by Load.
    EXPECT_EQ(autostart.componentGuid, QLatin1String("{1111}"));
    EXPECT_EQ(autostart.productGuid, QLatin1String("{2222}"));
    EXPECT_EQ(autostart.commandLine, QLatin1String("--tray --quiet"));
    EXPECT_TRUE(autostart.includeInReboot);
    // The same variable is filled again, so the empty command line below also shows that nothing
    // of entry 0 stays behind.
    ASSERT_TRUE(configuration->GetAutostart(1, autostart));
    EXPECT_TRUE(autostart.commandLine.isEmpty());

    ASSERT_EQ(configuration->GetTeaserCount(), 2);
    TeaserEntry teaser;
    ASSERT_TRUE(configuration->GetTeaser(0, teaser));
    EXPECT_EQ(teaser.textId, 20200);
    EXPECT_EQ(teaser.graphicId, 780);
    EXPECT_EQ(teaser.graphicIdRtl, 781);
    EXPECT_EQ(teaser.font, QLatin1String("Kavex Sans"));
    // The three numbers fill the bytes from the lowest up: 255 is 0xFF, 128 is 0x80 shifted by 8
    // and 7 is shifted by 16, together 0x0780FF.
    EXPECT_EQ(teaser.fontColor, 0x0780FFu) << "red in the low byte";
    ASSERT_TRUE(configuration->GetTeaser(1, teaser));
    // 1000 is read as 100, which is 0x64, and its fourth digit is dropped instead of starting the
    // next number. 20 is 0x14 in the second byte and the missing third number counts as 0, which
    // gives 0x1464.
    EXPECT_EQ(teaser.fontColor, 0x1464u) << "three digits a number at most";

    ProductRule rule;
    ASSERT_EQ(configuration->GetBlockingProductCount(), 1);
    ASSERT_TRUE(configuration->GetBlockingProduct(0, rule));
    EXPECT_EQ(rule.upgradeCode, QLatin1String("{3333}"));
    EXPECT_EQ(rule.versionMax, QLatin1String("2.0"));
    EXPECT_TRUE(rule.versionMin.isEmpty());
    ASSERT_EQ(configuration->GetRequiredProductCount(), 1);
    ASSERT_TRUE(configuration->GetRequiredProduct(0, rule));
    EXPECT_EQ(rule.upgradeCode, QLatin1String("{4444}"));
    EXPECT_FALSE(configuration->GetRequiredProduct(1, rule));

    WebUpdateSettings web;
    EXPECT_TRUE(configuration->GetWebUpdateSettings(web));
    // The text has no key that switches updates on, so the flag follows from the settings that
    // were read.
    EXPECT_TRUE(web.enabled) << "a later section completes an earlier one";
    EXPECT_EQ(web.server, QLatin1String("updates.example.org"));
    EXPECT_EQ(web.fileName, QLatin1String("update.txt"));
    EXPECT_EQ(web.timeout, 5000);
    EXPECT_EQ(web.maxDownloadSize, 80000000);
}

TEST(ConfigurationParseTest, RemovingPackagesKeepsTheMainPackage)
{
    // MSI3 makes index 2 the main package. The steps below remove one package before it and one
    // after it, and the index has to follow.
    const auto configuration = parsedConfiguration(QStringLiteral(
        "[GENERAL]\nMainPackage=MSI3\n"
        "[MSI1]\nName=a.msi\n"
        "[MSI2]\nName=b.msi\nProductGUID={BBBB}\n"
        "[MSI3]\nName=main.msi\n"
        "[MSI4]\nName=d.msi\n"));
    // A package can be found by its GUID as well as by its file name.
    EXPECT_EQ(configuration->FindPackage(QStringLiteral("{BBBB}")), configuration->GetPackage(1));
    EXPECT_EQ(configuration->FindPackage(QStringLiteral("B.MSI")), nullptr) << "names compare exactly";

    // True means that the package was found, not that it was removed, as the unchanged count
    // shows.
    EXPECT_TRUE(configuration->ExcludePackage(QStringLiteral("main.msi")));
    EXPECT_EQ(configuration->GetPackageCount(), 4) << "the main package is never excluded";
    EXPECT_TRUE(configuration->ExcludePackage(QStringLiteral("{BBBB}")));
    EXPECT_FALSE(configuration->ExcludePackage(QStringLiteral("none.msi")));
    // With b.msi gone the list is a.msi, main.msi, d.msi, so index 2 is now d.msi.
    EXPECT_TRUE(configuration->RemovePackageAt(2));
    EXPECT_FALSE(configuration->RemovePackageAt(5));
    ASSERT_EQ(configuration->GetPackageCount(), 2);
    // The main index has moved from 2 to 1. Had it stayed at 2, it would point past the two
    // packages left.
    EXPECT_EQ(configuration->GetPackage(configuration->GetMainPackageIndex())->name, QLatin1String("main.msi"));
}
