// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/CommandLine.h"

#include "installer/config/Configuration.h"
#include "tests/installer/config/ConfigurationText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Checks how installer options change a configuration, from an argument list split by a shell and
// from one joined command line. The cases start from this text: four packages with main.msi as the
// main one, silent mode W, common options COMMON=0 and web update on. A case names the number of
// options that must be accepted and a condition on the resulting configuration. The last test
// drives the tokenizer directly, where one call yields one option.
const char* const kPackages =
    "[GENERAL]\nSilentMode=W\nCommonCustomOptions=COMMON=0\n"
    "[MSI1]\nName=main.msi\n"
    "[MSI2]\nName=a.msi\n"
    "[MSI3]\nName=b.msi\nProductGUID={BBBB}\n"
    "[MSI4]\nName=x.msi\n"
    "[WEB UPDATE]\nServer=s\nFileName=f\n";

// Parses the text anew on every call, so an option applied to one result does not show in another.
std::unique_ptr<CConfiguration> configured()
{
    return configtest::parsedConfiguration(QString::fromUtf8(kPackages));
}

bool webUpdateOn(const CConfiguration& c)
{
    WebUpdateSettings web;
    c.GetWebUpdateSettings(web);
    return web.enabled;
}

// Everything a command-line option can change, to show that an option changed nothing.
QStringList optionState(const CConfiguration& c)
{
    const auto flag = [](bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); };
    // Targets appear with both their text and their given flag, because an option can be given
    // with an empty value.
    return {c.GetTargetFolder().value, flag(c.GetTargetFolder().given), c.GetSilentMode(), c.GetReinstallMode(),
            c.GetCommonCustomOptions(), c.GetMsiDisable(), QString::number(c.GetDefaultLanguage()),
            QString::number(c.GetPackageCount()), flag(c.IsAutorunDisabled()), flag(c.IsLoggingOff()),
            flag(c.IsMaintenance()), flag(c.GetUnpackTarget().given), flag(c.GetUninstallTarget().given),
            flag(webUpdateOn(c))};
}

struct OptionCase {
    const char* label;
    QStringList arguments;
    // Number of options the parser must accept. It does not prove an effect: /MAINTENANCE=x counts
    // as 1 and yet leaves maintenance off.
    int applied;
    // Checked after parsing; for a rejected option it shows that the starting value is still
    // there.
    std::function<bool(const CConfiguration&)> holds;
};

} // namespace

TEST(CommandLineTest, ArgumentsAsAShellPassesThem)
{
    // Eleven values are one more than an option may have. The second argument is valid by itself
    // and shows whether parsing went on.
    const QStringList elevenValues = {QStringLiteral("/EXCLUDE=a;b;c;d;e;f;g;h;i;j;k"), QStringLiteral("/SILENT=S")};
    // Two kinds of failure differ here. A rejected option such as /BOGUS is skipped and /LANG
    // after it still counts, but too many values end parsing, so /SILENT=S is not applied and the
    // mode stays W. For custom options the number of values decides: one sets the common options,
    // two name a package and its options, three are rejected. Excluding {BBBB} and main.msi leaves
    // three of the four packages, as the main one cannot be removed. When an option comes twice, a
    // rejected one leaves the accepted one in force.
    const OptionCase cases[] = {
        {"silent letters", {QStringLiteral("/SILENT=SWLP")}, 1,
         [](const CConfiguration& c) { return c.GetSilentMode() == QLatin1String("SWLP"); }},
        {"silent lower case", {QStringLiteral("/SILENT=swlp")}, 0,
         [](const CConfiguration& c) { return c.GetSilentMode() == QLatin1String("W"); }},
        {"silent unknown letter", {QStringLiteral("/SILENT=SWZ")}, 0,
         [](const CConfiguration& c) { return c.GetSilentMode() == QLatin1String("W"); }},
        {"quotes kept by the caller", {QStringLiteral("/SILENT=\"SW\"")}, 1,
         [](const CConfiguration& c) { return c.GetSilentMode() == QLatin1String("SW"); }},
        {"disable both", {QStringLiteral("/DISABLE=AUTORUN;WEBUPDATE")}, 1,
         [](const CConfiguration& c) { return c.IsAutorunDisabled() && !webUpdateOn(c); }},
        {"disable with unknown", {QStringLiteral("/DISABLE=WEBUPDATE;XYZ")}, 1,
         [](const CConfiguration& c) { return !c.IsAutorunDisabled() && !webUpdateOn(c); }},
        {"exclude with empty value", {QStringLiteral("/EXCLUDE=a.msi;;b.msi")}, 1,
         [](const CConfiguration& c) { return c.GetPackageCount() == 2 && !c.FindPackage(QStringLiteral("b.msi")); }},
        {"exclude by GUID, never the main", {QStringLiteral("/EXCLUDE={BBBB};main.msi")}, 1,
         [](const CConfiguration& c) { return c.GetPackageCount() == 3 && c.FindPackage(QStringLiteral("main.msi")); }},
        {"package options", {QStringLiteral("/MSI_CUSTOM_OPTIONS=x.msi;PROP=1")}, 1,
         [](const CConfiguration& c) { return c.FindPackage(QStringLiteral("x.msi"))->customOptions == QLatin1String("PROP=1"); }},
        {"common options", {QStringLiteral("/MSI_CUSTOM_OPTIONS=A=1 B=2")}, 1,
         [](const CConfiguration& c) { return c.GetCommonCustomOptions() == QLatin1String("A=1 B=2"); }},
        {"options for three", {QStringLiteral("/MSI_CUSTOM_OPTIONS=a;b;c")}, 0,
         [](const CConfiguration& c) { return c.GetCommonCustomOptions() == QLatin1String("COMMON=0"); }},
        {"log without value", {QStringLiteral("/LOG")}, 0, [](const CConfiguration& c) { return !c.IsLoggingOff(); }},
        {"log off", {QStringLiteral("/LOG=OFF")}, 1, [](const CConfiguration& c) { return c.IsLoggingOff(); }},
        {"log off then on", {QStringLiteral("/LOG=OFF"), QStringLiteral("/LOG=ON")}, 2,
         [](const CConfiguration& c) { return !c.IsLoggingOff(); }},
        {"log maybe", {QStringLiteral("/LOG=MAYBE")}, 0, [](const CConfiguration& c) { return !c.IsLoggingOff(); }},
        {"lower-case option name", {QStringLiteral("/target=/opt/apps")}, 0,
         [](const CConfiguration& c) { return !c.GetTargetFolder().given; }},
        {"target with a blank", {QStringLiteral("/TARGET=/opt/My Apps")}, 1,
         [](const CConfiguration& c) { return c.GetTargetFolder().given && c.GetTargetFolder().value == QLatin1String("/opt/My Apps"); }},
        {"over-long target", {QStringLiteral("/TARGET=/opt/") + QString(300, QLatin1Char('x'))}, 0,
         [](const CConfiguration& c) { return !c.GetTargetFolder().given; }},
        {"eleven values stop everything", elevenValues, 0,
         [](const CConfiguration& c) { return c.GetPackageCount() == 4 && c.GetSilentMode() == QLatin1String("W"); }},
        {"rejected option does not stop the rest", {QStringLiteral("/BOGUS"), QStringLiteral("/LANG=1031")}, 1,
         [](const CConfiguration& c) { return c.GetDefaultLanguage() == 1031u; }},
        {"argument without slash", {QStringLiteral("SILENT=1"), QStringLiteral("/MAINTENANCE")}, 1,
         [](const CConfiguration& c) { return c.IsMaintenance() && c.GetSilentMode() == QLatin1String("W"); }},
        {"maintenance with values", {QStringLiteral("/MAINTENANCE=x")}, 1,
         [](const CConfiguration& c) { return !c.IsMaintenance(); }},
        {"unpack without folder", {QStringLiteral("/UNPACK")}, 1,
         [](const CConfiguration& c) { return c.GetUnpackTarget().given && c.GetUnpackTarget().value.isEmpty(); }},
        {"x with value", {QStringLiteral("/X=keep")}, 1,
         [](const CConfiguration& c) { return c.GetUninstallTarget().given && c.GetUninstallTarget().value == QLatin1String("keep"); }},
        {"msi disable", {QStringLiteral("/MSI_DISABLE=DIU"), QStringLiteral("/MSI_DISABLE=DX")}, 1,
         [](const CConfiguration& c) { return c.GetMsiDisable() == QLatin1String("DIU"); }},
        {"reinstall mode needs one value", {QStringLiteral("/REINSTALLMODE=a;b"), QStringLiteral("/REINSTALLMODE=vomus")}, 1,
         [](const CConfiguration& c) { return c.GetReinstallMode() == QLatin1String("vomus"); }},
        {"test", {QStringLiteral("/TEST=anything")}, 1, [](const CConfiguration& c) { return optionState(c) == optionState(*configured()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh configuration for each case, since an exclusion removes packages and would
        // change the counts of the cases after it.
        const auto configuration = configured();
        EXPECT_EQ(configuration->ParseArguments(c.arguments), c.applied);
        EXPECT_TRUE(c.holds(*configuration));
    }
}

// An empty /TARGET is accepted and clears the folder from the configuration text, but does not
// count as a folder given by the user.
TEST(CommandLineTest, TargetWithoutValueEmptiesTheConfiguredFolder)
{
    const auto configuration = configtest::parsedConfiguration(QStringLiteral("[GENERAL]\nTargetFolder=Zintro\n"));
    EXPECT_EQ(configuration->ParseArguments({QStringLiteral("/TARGET")}), 1);
    EXPECT_TRUE(configuration->GetTargetFolder().value.isEmpty());
    EXPECT_FALSE(configuration->GetTargetFolder().given);
}

TEST(CommandLineTest, JoinedCommandLine)
{
    // Quotes matter in a joined line: the unquoted value of /TARGET ends parsing with nothing
    // applied, although the same form is accepted as a shell argument. The first word is skipped
    // as the program path even when it starts with a slash. Empty values are dropped, so
    // ";a.msi;;b.msi" excludes two packages. In the ten-value case a.msi is the tenth and is still
    // excluded, leaving three. Without a closing quote the unfinished last value is lost: a.msi is
    // excluded, b.msi stays.
    const struct {
        const char* label;
        const char* line;
        int applied;
        std::function<bool(const CConfiguration&)> holds;
    } cases[] = {
        {"program path is no option", "/usr/bin/installer /SILENT=\"SWLP\" /LOG=\"OFF\"", 2,
         [](const CConfiguration& c) { return c.GetSilentMode() == QLatin1String("SWLP") && c.IsLoggingOff(); }},
        {"unquoted list stops parsing", "installer /TARGET=C:\\Apps /SILENT=\"S\"", 0,
         [](const CConfiguration& c) { return !c.GetTargetFolder().given && c.GetSilentMode() == QLatin1String("W"); }},
        {"blanks inside quotes", "installer /TARGET=\"/opt/My Apps\" /MAINTENANCE", 2,
         [](const CConfiguration& c) { return c.GetTargetFolder().value == QLatin1String("/opt/My Apps") && c.IsMaintenance(); }},
        {"empty values dropped", "installer /EXCLUDE=\";a.msi;;b.msi\"", 1,
         [](const CConfiguration& c) { return c.GetPackageCount() == 2; }},
        {"eleven values", "installer /EXCLUDE=\"a;b;c;d;e;f;g;h;i;j;k\" /LOG=\"OFF\"", 0,
         [](const CConfiguration& c) { return c.GetPackageCount() == 4 && !c.IsLoggingOff(); }},
        {"ten values", "installer /EXCLUDE=\"1;2;3;4;5;6;7;8;9;a.msi\" /LOG=\"OFF\"", 2,
         [](const CConfiguration& c) { return c.GetPackageCount() == 3 && c.IsLoggingOff(); }},
        {"missing closing quote", "installer /EXCLUDE=\"a.msi;b.msi", 1,
         [](const CConfiguration& c) { return c.GetPackageCount() == 3 && c.FindPackage(QStringLiteral("b.msi")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto configuration = configured();
        // Takes the whole line as one string, so splitting and unquoting are tested along with the
        // options.
        EXPECT_EQ(configuration->ParseCommandLine(QString::fromUtf8(c.line)), c.applied);
        EXPECT_TRUE(c.holds(*configuration));
    }
}

TEST(CommandLineTest, TokenizerResults)
{
    // Three options for the three possible outcomes: no value, two values and eleven values, one
    // too many.
    commandline::CommandLineTokenizer tokenizer(QStringLiteral("prog /A /B=\"x;y\" /C=\"1;2;3;4;5;6;7;8;9;10;11\""));
    QString name;
    QStringList values;
    // The result is the number of values, and a negative case is told by a named constant instead.
    // The name and values come back through the arguments, and each call moves on to the next
    // option, so the order of these calls matters.
    EXPECT_EQ(tokenizer.TokenizeOption(name, values), 0);
    EXPECT_EQ(name, QLatin1String("A"));
    EXPECT_EQ(tokenizer.TokenizeOption(name, values), 2);
    EXPECT_EQ(values, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    // The option with too many values is reported by its own result and not cut down to ten
    // values.
    EXPECT_EQ(tokenizer.TokenizeOption(name, values), commandline::kTooManyValues);
    // /C was the last option, so the next call reports the end of the line.
    EXPECT_EQ(tokenizer.TokenizeOption(name, values), commandline::kNoMoreOptions);
}
