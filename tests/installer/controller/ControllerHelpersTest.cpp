// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/config/Configuration.h"
#include "installer/controller/InstallRegistry.h"
#include "installer/controller/LanguageCodes.h"
#include "installer/controller/MessageParameters.h"
#include "installer/controller/ProgramLauncher.h"
#include "installer/controller/SilentMode.h"
#include "installer/controller/WorkFolder.h"
#include "platform/registry/Registry.h"
#include "tests/installer/config/ConfigurationText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Gives a test a registry of its own in a temporary folder for as long as the object lives. The
// folder exists before the constructor sets the variable, and the variable is cleared before the
// folder is removed. As it holds for the whole process, there should be one such object at a time.
class RegistryRoot {
public:
    RegistryRoot() { qputenv("ZINTRO_REGISTRY_ROOT", m_dir.path().toUtf8()); }
    ~RegistryRoot() { qunsetenv("ZINTRO_REGISTRY_ROOT"); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Adds the section heading, so callers give just the keys of [GENERAL].
std::unique_ptr<CConfiguration> configurationOf(const QString& general)
{
    return configtest::parsedConfiguration(QStringLiteral("[GENERAL]\n") + general);
}

} // namespace

TEST(SilentMode, LettersNameWhatIsShown)
{
    struct Case {
        const char* letters;
        // Two columns stand for two flags each: `start` also for maintenance, `completion` also
        // for interruption.
        bool alerts, splash, welcome, start, progress, completion;
    };
    // No letters at all means that everything is shown. As soon as there is one, whatever isn't
    // named is hidden: "E" leaves just the alerts, and "C" and "1" leave nothing.
    const Case cases[] = {
        {"", true, true, true, true, true, true},
        {"1", false, false, false, false, false, false},
        {"E", true, false, false, false, false, false},
        {"SWRF", false, true, true, true, false, true},
        {"C", false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const SilentFlags flags = ParseSilentMode(QString::fromLatin1(c.letters));
        SCOPED_TRACE(c.letters);
        EXPECT_EQ(flags.alerts, c.alerts);
        EXPECT_EQ(flags.splash, c.splash);
        EXPECT_EQ(flags.welcome, c.welcome);
        EXPECT_EQ(flags.start && flags.maintenance, c.start);
        EXPECT_EQ(flags.progress, c.progress);
        EXPECT_EQ(flags.completion && flags.interruption, c.completion);
    }
    EXPECT_TRUE(ParseSilentMode(QStringLiteral("1")).allSilent);
}

TEST(LanguageChoice, FallsBackOnDefaultThenOnTheLastOffered)
{
    // The order of the lists matters: without a default the last entry is taken, which is 1036 in
    // the second configuration.
    const auto both = configurationOf(QStringLiteral("Languages=1031,1033\nDefaultLanguage=1033\n"));
    const auto noDefault = configurationOf(QStringLiteral("Languages=1031,1036\n"));
    EXPECT_EQ(OfferedLanguage(1031, *both), 1031u);
    EXPECT_EQ(OfferedLanguage(1049, *both), 1033u) << "not offered: the default";
    // 0xFFFFFFFF is -1 as an unsigned number, and -1 is what ReadLanguageId returns when nothing
    // is stored. It must lead to the default like any language that isn't offered.
    EXPECT_EQ(OfferedLanguage(0xFFFFFFFF, *both), 1033u) << "no stored language";
    EXPECT_EQ(OfferedLanguage(1049, *noDefault), 1036u) << "no default: the last offered";
    // Austria has an id of its own, 3079, but the locale is mapped to 1031, German as used in
    // Germany. The encoding behind the dot plays no part.
    EXPECT_EQ(LcidOfLocale(QStringLiteral("de_AT.UTF-8")), 1031u);
    EXPECT_EQ(LcidOfLocale(QStringLiteral("en_US.UTF-8")), 1033u);
    EXPECT_EQ(LcidOfLocale(QStringLiteral("pt_BR")), 1046u);
    // "C" names no language, hence 0.
    EXPECT_EQ(LcidOfLocale(QStringLiteral("C")), 0u);
    EXPECT_EQ(LanguageCode(1037), QStringLiteral("heb"));
    EXPECT_TRUE(IsRightToLeft(1037));
    EXPECT_TRUE(NeedsSystemFont(2052));
    EXPECT_TRUE(LanguageCode(9999).isEmpty());
}

TEST(MessageParameters, FieldsFillTheirPlaceholders)
{
    // A field is a number, a colon and a value that runs up to the next such number. The value of
    // field 3 ends in a 4 without a colon, which must not be taken for a field 4.
    const QString fields = QStringLiteral("1: ID1722 2: setup.sh 3: exit code 4 ");
    QString text = QStringLiteral("Program [2] failed: [3]. [2]!");
    int n = 2;
    // Each call fills every [n] in the text and returns false once field n is missing. The loop
    // starts at 2, as field 1 holds the message's id, and stops at 4.
    while (FillMessageParameters(n, text, 5000, fields))
        ++n;
    EXPECT_EQ(n, 4) << "field 4 is missing";
    EXPECT_EQ(text, QStringLiteral("Program setup.sh failed: exit code 4. setup.sh!"));
    QString cut = QStringLiteral("[2] and more");
    // The limit applies to the finished text: "setup.sh and more" is cut to five characters.
    EXPECT_TRUE(FillMessageParameters(2, cut, 5, fields));
    EXPECT_EQ(cut, QStringLiteral("setup"));
    QString untouched = QStringLiteral("[2]");
    // Field 2 is there but empty, which counts as missing.
    EXPECT_FALSE(FillMessageParameters(2, untouched, 5000, QStringLiteral("1: x 2:  3: y")));
}

TEST(InstallRegistry, EmptyManufacturerTouchesNothingAndRunOnceIsQuoted)
{
    const RegistryRoot root;
    RegKey other;
    // Stands for the key of another product: it must still be there after the calls with an empty
    // manufacturer.
    ASSERT_EQ(RegKey::create(RegHive::LocalMachine, QStringLiteral("SOFTWARE\\Other"), other), RegResult::Success);
    const InstallRegistry empty{QString()};
    EXPECT_FALSE(empty.StoreLanguageId(QStringLiteral("{P}"), 1033));
    EXPECT_FALSE(empty.DeleteProductKey(QStringLiteral("{P}")));
    RegKey software;
    EXPECT_EQ(RegKey::open(RegHive::LocalMachine, QStringLiteral("SOFTWARE\\Other"), software), RegResult::Success);

    const InstallRegistry registry{QStringLiteral("Maker")};
    ASSERT_TRUE(registry.StoreLanguageId(QStringLiteral("{P}"), 1031));
    ASSERT_TRUE(registry.StoreLanguageId(QStringLiteral("{Q}"), 1033));
    EXPECT_EQ(registry.ReadLanguageId(QStringLiteral("{P}")), 1031);
    EXPECT_EQ(registry.ReadLanguageId(QStringLiteral("{R}")), -1);
    // Removing {P} must leave the shared Installer key alone, because {Q} is stored below it. Once
    // {Q} is gone as well, the whole key of the manufacturer disappears.
    EXPECT_TRUE(registry.DeleteProductKey(QStringLiteral("{P}")));
    RegKey maker;
    EXPECT_EQ(RegKey::open(RegHive::LocalMachine, QStringLiteral("SOFTWARE\\Maker\\Installer"), maker), RegResult::Success)
        << "still holds another product";
    EXPECT_TRUE(registry.DeleteProductKey(QStringLiteral("{Q}")));
    EXPECT_NE(RegKey::open(RegHive::LocalMachine, QStringLiteral("SOFTWARE\\Maker"), maker), RegResult::Success);

    ASSERT_TRUE(InstallRegistry::RegisterRunOnce(QStringLiteral("/opt/My App/bin/start"), QStringLiteral("--tray")));
    RegKey runOnce;
    QString data;
    // The entry belongs to the current user, unlike the language ids above, which lie under the
    // local machine.
    ASSERT_EQ(RegKey::open(RegHive::CurrentUser, QLatin1String(InstallRegistry::kRunOnceKey), runOnce), RegResult::Success);
    // The value is named after the program's file name. The path is quoted because of the space in
    // "My App"; the arguments follow outside the quotes.
    EXPECT_EQ(runOnce.queryString(QStringLiteral("start"), data), RegResult::Success);
    EXPECT_EQ(data, QStringLiteral("\"/opt/My App/bin/start\" --tray"));
}

TEST(WorkFolder, RefusesFoldersOthersCanWriteAndLinks)
{
    const RegistryRoot root;
    const std::optional<QString> folder = PrepareWorkFolder(QStringLiteral("Maker"));
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(folder->endsWith(QStringLiteral("/Maker/Installations/")));
    // The manufacturer becomes a folder name: ".." would lead out of the common folder and an
    // empty name would add no folder at all.
    EXPECT_FALSE(PrepareWorkFolder(QStringLiteral("..")).has_value());
    EXPECT_FALSE(PrepareWorkFolder(QString()).has_value());

    const QString open = root.path() + QStringLiteral("/CommonAppData/Open");
    ASSERT_TRUE(QDir().mkpath(open + QStringLiteral("/Installations")));
    // chmod is needed because mkpath applies the umask, which normally takes the write permission
    // for others away again.
    chmod(QFile::encodeName(open).constData(), 0777);
    EXPECT_FALSE(PrepareWorkFolder(QStringLiteral("Open")).has_value()) << "a folder others can write was used";

    QTemporaryDir elsewhere;
    // The link leads to a temporary folder that just this user can open, so being a link is the
    // one thing that can be held against it.
    ASSERT_TRUE(QFile::link(elsewhere.path(), root.path() + QStringLiteral("/CommonAppData/Linked")));
    EXPECT_FALSE(PrepareWorkFolder(QStringLiteral("Linked")).has_value()) << "a link was followed";
}

TEST(WorkFolder, CopyNeverWritesThroughAPlantedLink)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString victim = dir.filePath(QStringLiteral("victim"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("installer");
    file.close();
    QFile other(victim);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("keep");
    other.close();
    // The target name is already taken by a link to `victim`. A copy that simply opened "copy" for
    // writing would overwrite that file.
    ASSERT_TRUE(QFile::link(victim, dir.filePath(QStringLiteral("copy"))));

    // Without the overwrite flag a link counts as an existing target.
    EXPECT_FALSE(CopyFileSafely(source, dir.path(), QStringLiteral("copy"), false)) << "an existing target must stay";
    EXPECT_TRUE(CopyFileSafely(source, dir.path(), QStringLiteral("copy"), true));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "keep") << "the copy went through the link";
    // Overwriting has replaced the link itself by a regular file.
    EXPECT_FALSE(QFileInfo(dir.filePath(QStringLiteral("copy"))).isSymLink());
    // The name must stay inside the folder, even when overwriting is allowed.
    EXPECT_FALSE(CopyFileSafely(source, dir.path(), QStringLiteral("../x"), true));
}

TEST(ProcessLauncher, RunsRegularFilesOnlyAndEndsOnKill)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("action"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The script leaves a file named "ran" beside itself, which proves that it was really executed
    // and not just reported as run.
    file.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
    file.close();
    ProcessLauncher launcher;
    EXPECT_TRUE(launcher.RunAndWait(script, std::chrono::seconds(30)));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("ran")))) << "the program did not run";
    // QFile creates the script without execute permission, so RunAndWait has to add it before the
    // start.
    EXPECT_TRUE(QFileInfo(script).isExecutable());

    ASSERT_TRUE(QFile::link(script, dir.filePath(QStringLiteral("link"))));
    // The link leads to the very script that has just run, so the link is the reason for the
    // refusal.
    EXPECT_FALSE(launcher.RunAndWait(dir.filePath(QStringLiteral("link")), std::chrono::seconds(30)));
    EXPECT_FALSE(launcher.RunAndWait(dir.filePath(QStringLiteral("missing")), std::chrono::seconds(30)));

    QFile sleeper(dir.filePath(QStringLiteral("sleeper")));
    ASSERT_TRUE(sleeper.open(QIODevice::WriteOnly));
    // With exec the shell becomes the sleep process. Otherwise a kill could end the shell alone
    // and leave the sleep running.
    sleeper.write("#!/bin/sh\nexec sleep 60\n");
    sleeper.close();
    // Written by the worker thread and read by the loop below, hence atomic.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // The limit of fifteen minutes is far beyond the 60 seconds of sleep, so an early return
        // can't come from the timeout.
        launcher.RunAndWait(sleeper.fileName(), std::chrono::minutes(15));
        done = true;
    });
    // The kill may come before the program has started; it is repeated until the wait ends.
    for (int i = 0; i < 500 && !done; ++i) {
        // 500 rounds of 10 ms are about five seconds, well below the 60 of the sleep. If `done` is
        // set by then, the kill ended the wait.
        launcher.KillRunning();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Must be read before join(): join() waits for the worker, after which `done` is true in any
    // case, even if the sleep simply ran out.
    const bool ended = done;
    worker.join();
    EXPECT_TRUE(ended) << "a killed program is no longer waited for";
}
