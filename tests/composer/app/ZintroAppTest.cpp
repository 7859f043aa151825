// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/ZintroApp.h"

#include "composer/app/ModulesMissingDlg.h"
#include "composer/app/ShellRegistration.h"
#include "platform/suite/AboutBox.h"
#include "platform/suite/DialogBuilder.h"
#include "platform/suite/MessageBox.h"
#include "platform/registry/Registry.h"
#include "tests/platform/registry/RegistryRoot.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs CZintroApp from construction through InitInstance to ExitInstance against a registry of the
// test's own, and checks what it shows, registers and leaves behind. The fixture passes its
// substitutes in through AppEnvironment: a shell that records calls, a modal runner that answers
// at once and a temporary root, while a message box answerer catches the boxes. Tests change the
// registry or the environment before they build the application, because its constructor already
// reads the suite's language. These three keys are the suite's state, its installation record and
// the user's own settings.
const QString kSuiteKey = QStringLiteral("SOFTWARE\\Kavex\\Orbisk");
const QString kInstallationKey = QStringLiteral("SOFTWARE\\Orbisk\\Installation");
const QString kSettingsKey = QStringLiteral("Software\\Kavex\\Zintro\\Settings");

void writeString(RegHive hive, const QString& path, const QString& name, const QString& text)
{
    RegKey key;
    ASSERT_EQ(RegKey::create(hive, path, key), RegResult::Success);
    ASSERT_EQ(key.setValue(name, RegValue::string(text)), RegResult::Success);
}

void writeMachine(const QString& path, const QString& name, const QString& text)
{
    writeString(RegHive::LocalMachine, path, name, text);
}

// Only the key's presence is asked for, which is enough to see whether an uninstall deleted the
// settings.
bool settingsExist()
{
    RegKey key;
    return RegKey::open(RegHive::CurrentUser, kSettingsKey, key) == RegResult::Success;
}

// Writes down the calls in order instead of touching the registry. A flag is recorded as a number,
// so an unforced verb registration reads verbs:0 and a forced association associate:1.
class RecordingShell : public ShellRegistration {
public:
    void registerShellVerbs(bool force) override { calls << QStringLiteral("verbs:%1").arg(force); }
    void registerFileAssociation(bool force) override
    {
        calls << QStringLiteral("associate:%1").arg(force);
    }
    void removeRegistration() override { calls << QStringLiteral("remove"); }
    // The fixed answer means the application always finds the files not yet associated.
    bool isFileAssociated() const override { return false; }
    int changeFileAssociation(bool associate) override
    {
        calls << QStringLiteral("change:%1").arg(associate);
        return 0;
    }
    void notifyShell() override { calls << QStringLiteral("notify"); }
    QStringList calls;
};

class ZintroAppTest : public ::testing::Test {
protected:
    // Writes the least that a normal start needs: a manufacturer, a language and a resource set.
    // The Layout value gives the settings key something to lose, so its deletion can be seen.
    void SetUp() override
    {
        writeMachine(kInstallationKey, QStringLiteral("UIManufacturer"), QStringLiteral("Kavex"));
        writeMachine(kSuiteKey, QStringLiteral("Current Language"), QStringLiteral("ENG"));
        writeMachine(kSuiteKey, QStringLiteral("Current Resource"), QStringLiteral("Standard"));
        writeString(RegHive::CurrentUser, kSettingsKey, QStringLiteral("Layout"), QStringLiteral("1"));
        // Each box is kept for the test and answered with OK at once, so none waits for a user.
        setMessageBoxAnswerer([this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            return int(mb::Ok);
        });
    }
    // The answerer refers to this fixture and must not outlive it.
    void TearDown() override { setMessageBoxAnswerer({}); }

    // The environment points at members of the fixture, which therefore has to outlive the
    // application built from it.
    AppEnvironment environment(const QStringList& arguments = {})
    {
        AppEnvironment env;
        env.programPath = QStringLiteral(ZINTRO_PROGRAM_DIR "/Zintro");
        env.tempRoot = temp.path();
        env.arguments = arguments;
        env.shell = &shell;
        // Stands in for showing a dialog: it notes the class name and the title, adds the text
        // when the dialog has the missing-modules label, and returns immediately.
        env.runModal = [this](QDialog& dialog) {
            dialogs << QString::fromLatin1(dialog.metaObject()->className());
            dialogTexts << dialog.windowTitle();
            if (auto* label = qobject_cast<QLabel*>(DialogBuilder::control(dialog, CModulesMissingDlg::kText)))
                dialogTexts << label->text();
            return 2;
        };
        return env;
    }

    RegistryRoot registryRoot;
    RecordingShell shell;
    QTemporaryDir temp;
    std::vector<MessageBoxRequest> boxes;
    QStringList dialogs;
    QStringList dialogTexts;
};

TEST_F(ZintroAppTest, StartsWithoutAnyMessageAndOffersItsServices)
{
    CZintroApp app(environment());
    // The constructor alone makes the object reachable through zintroApp(), before InitInstance
    // runs.
    EXPECT_EQ(zintroApp(), &app);
    ASSERT_TRUE(app.InitInstance());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(app.GetManufacturer(), u"Kavex");
    EXPECT_EQ(g_cfPrivateFormat, u"application/x-KavexZintroFormat");
    EXPECT_FALSE(g_bRightToLeft);
    ASSERT_NE(app.profile(), nullptr);
    EXPECT_EQ(app.profile()->applicationKeyPath(), u"Software\\Kavex\\Zintro");
    // COLORREF keeps red in the lowest byte, so the bytes of #eef1f6 appear in reverse: f6, f1,
    // ee.
    EXPECT_EQ(app.GetColor(3), 0xF6F1EEu) << "dialog background #eef1f6 as COLORREF";
    // Indexes below and beyond the table give this one value, which differs from the 0 returned
    // once the table is gone.
    EXPECT_EQ(app.GetColor(-1), 0xFF000000u);
    EXPECT_EQ(app.GetColor(1000), 0xFF000000u);
    // A normal start asks for the verbs without force, so an existing registration is left alone.
    EXPECT_EQ(shell.calls, QStringList{QStringLiteral("verbs:0")});
    EXPECT_EQ(app.text(61301), u"OK") << "the language module is in the chain";
    EXPECT_EQ(app.text(62000), u"Zintro") << "the program's own strings come first";

    EXPECT_EQ(app.DoMessageBox(QStringLiteral("Hello"), mb::kOkCancel), mb::Ok);
    ASSERT_EQ(boxes.size(), 1u);
    // After a successful start the boxes are drawn in the suite's style; ExitInstance has to
    // switch that off again, as checked below.
    EXPECT_TRUE(boxes[0].skinned);
    EXPECT_EQ(boxes[0].caption, u"Zintro");

    app.OnAppAbout();
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("AboutDialog")});

    // Copied before the exit, since the path is still needed to see that the folder is gone.
    const QString folder = app.GetTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder));
    app.ExitInstance();
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the temporary folder goes at exit";
    EXPECT_FALSE(CKMessageBoxDlg::isSkinned());
    EXPECT_EQ(app.GetColor(3), 0u) << "no colour table after exit";
    EXPECT_TRUE(settingsExist()) << "a normal exit keeps the user's settings";
}

// Switches count only as whole arguments in capitals; /install, /UNINSTALLX and paths that merely
// contain the words start normally. As the first argument, /UNINSTALL removes the registration in
// ExitInstance; after another argument it does so already in InitInstance. With both switches,
// installing wins and the settings stay.
TEST_F(ZintroAppTest, SwitchTable)
{
    const struct {
        const char* commandLine;
        bool starts;
        const char* shellCalls; // during InitInstance, then after ExitInstance
        const char* afterExit;
        bool settingsDeleted;
    } cases[] = {
        {"/UNINSTALL", false, "", "remove", true},
        {"/INSTALL", false, "associate:1", "", false},
        {"/UNINSTALL /INSTALL", false, "associate:1", "", false},
        {"x /UNINSTALL", false, "remove", "", true},
        {"/install", true, "verbs:0", "", false},
        {"/UNINSTALLX", true, "verbs:0", "", false},
        {"/home/u/INSTALL/a.mms", true, "verbs:0", "", false},
        {"/media/UNINSTALL", true, "verbs:0", "", false},
        {"", true, "verbs:0", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        shell.calls.clear();
        // Written anew in each round, because an uninstall in an earlier one deleted the key.
        writeString(RegHive::CurrentUser, kSettingsKey, QStringLiteral("Layout"), QStringLiteral("1"));
        const QString line = QString::fromLatin1(c.commandLine);
        // Splitting an empty string would give one empty argument, so no arguments at all are
        // passed instead.
        CZintroApp app(environment(line.isEmpty() ? QStringList() : line.split(u' ')));
        EXPECT_EQ(app.InitInstance(), c.starts);
        EXPECT_EQ(shell.calls.join(u','), QLatin1String(c.shellCalls));
        // Cleared between the two steps, so that calls made at exit are not mixed with those made
        // at start.
        shell.calls.clear();
        app.ExitInstance();
        EXPECT_EQ(shell.calls.join(u','), QLatin1String(c.afterExit));
        EXPECT_EQ(!settingsExist(), c.settingsDeleted);
        EXPECT_TRUE(boxes.empty());
    }
}

// The manufacturer's name goes into registry paths, so a missing, empty or path-like name is
// treated as if no suite were installed. Start-up ends before it registers verbs or names the
// private clipboard format.
TEST_F(ZintroAppTest, MissingOrUnusableSuiteShowsTheModulesMissingDialog)
{
    const struct {
        const char* name;
        const char* manufacturer; // null: no installation record
    } cases[] = {{"not installed", nullptr}, {"climbs out", "..\\Other"}, {"empty", ""}, {"dots", ".."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        dialogTexts.clear();
        RegKey software;
        ASSERT_EQ(RegKey::open(RegHive::LocalMachine, QStringLiteral("SOFTWARE"), software), RegResult::Success);
        // Removes the installation record that SetUp or the previous round wrote. The suite's own
        // key lies under Kavex and is not affected.
        software.deleteTree(QStringLiteral("Orbisk"));
        // A null pointer leaves the record out entirely, while an empty string writes it with an
        // empty name.
        if (c.manufacturer)
            writeMachine(kInstallationKey, QStringLiteral("UIManufacturer"), QString::fromLatin1(c.manufacturer));
        CZintroApp app(environment());
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(dialogs, QStringList{QStringLiteral("CModulesMissingDlg")});
        // One dialog gives two texts, its title and then its label. The size is asserted first
        // because both are read by index.
        ASSERT_EQ(dialogTexts.size(), 2);
        EXPECT_EQ(dialogTexts[0], u"Warning");
        EXPECT_TRUE(dialogTexts[1].startsWith(u"Uninstalling of Kavex Orbisk has removed"));
        app.ExitInstance();
        EXPECT_TRUE(shell.calls.isEmpty());
        EXPECT_TRUE(g_cfPrivateFormat.isEmpty());
        EXPECT_TRUE(settingsExist()) << "the user's settings stay untouched";
    }
}

// The language and the resource set come from the registry and become parts of file names. Values
// that name no module and values that contain a path must end the same way, with one message.
TEST_F(ZintroAppTest, MissingResourceModulesEndStartUpWithTheBuiltInText)
{
    const struct {
        const char* name;
        const char* language;
        const char* resource;
    } cases[] = {
        {"unknown language", "XYZ", "Standard"},
        {"unknown resource", "ENG", "Gold"},
        {"language names a path", "../Resource/Zintro_Standard.KGR#", "Standard"},
        {"resource climbs out", "ENG", "../../Zintro"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        writeMachine(kSuiteKey, QStringLiteral("Current Language"), QString::fromLatin1(c.language));
        writeMachine(kSuiteKey, QStringLiteral("Current Resource"), QString::fromLatin1(c.resource));
        CZintroApp app(environment());
        EXPECT_FALSE(app.InitInstance());
        ASSERT_EQ(boxes.size(), 1u);
        // The text comes from the program itself, since the language module that would translate
        // it may be the very one that is missing.
        EXPECT_EQ(boxes[0].text, u"Some of the application resources could not be located. Please "
                                 u"reinstall the application.");
        EXPECT_EQ(boxes[0].caption, u"Zintro");
        EXPECT_EQ(boxes[0].type, 0x10u);
        // The message appears before the suite's style is available, so it has to be a plain box.
        EXPECT_FALSE(boxes[0].skinned);
        app.ExitInstance();
    }
}

// InitInstance is not called: the constructor alone has to set the flag, and it does so from the
// language code in the registry.
TEST_F(ZintroAppTest, RightToLeftFollowsTheSuiteLanguage)
{
    writeMachine(kSuiteKey, QStringLiteral("Current Language"), QStringLiteral("ARA"));
    CZintroApp app(environment());
    EXPECT_TRUE(g_bRightToLeft);
}

// The name is built from the prefix and the language, Zintro_ with ENG giving Zintro_ENG.CHM. The
// calls find no file, then only the suite's, then both, and the composer's own must win.
TEST_F(ZintroAppTest, HelpFileFallsBackToTheSuitesHelp)
{
    QTemporaryDir help;
    writeMachine(QStringLiteral("SOFTWARE\\Kavex"), QStringLiteral("CommonHelpPath"), help.path());
    CZintroApp app(environment());
    app.SetHelpFilePath(QStringLiteral("Zintro_"));
    EXPECT_TRUE(app.helpFilePath().isEmpty()) << "no help file: the path stays unset";

    // Only the file's existence matters here, so it is left empty.
    QFile(help.filePath(QStringLiteral("Orbisk_ENG.CHM"))).open(QIODevice::WriteOnly);
    app.SetHelpFilePath(QStringLiteral("Zintro_"));
    EXPECT_EQ(app.helpFilePath(), help.filePath(QStringLiteral("Orbisk_ENG.CHM")));

    QFile(help.filePath(QStringLiteral("Zintro_ENG.CHM"))).open(QIODevice::WriteOnly);
    app.SetHelpFilePath(QStringLiteral("Zintro_"));
    EXPECT_EQ(app.helpFilePath(), help.filePath(QStringLiteral("Zintro_ENG.CHM")));
}

// The copied language module loads but the graphics module has no file. The call as a whole fails,
// yet the module that did load stays available.
TEST_F(ZintroAppTest, ModulesAreFoundBelowTheProgramFolderOnly)
{
    // A program folder with the language module but without the graphics module.
    QTemporaryDir program;
    QDir(program.path()).mkdir(QStringLiteral("Lang"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZINTRO_PROGRAM_DIR "/Lang/Zintro_ENG.KLR"),
                            program.filePath(QStringLiteral("Lang/Zintro_ENG.KLR"))));
    AppEnvironment env = environment();
    // No program file exists at this path; its folder is what the modules are looked up from.
    env.programPath = program.filePath(QStringLiteral("Zintro"));
    CZintroApp app(env);
    EXPECT_FALSE(app.LoadResourceModules());
    EXPECT_NE(app.languageModule(), nullptr);
    EXPECT_EQ(app.graphicsModule(), nullptr);
}

// The first name has no number and the numbering then starts at 0: Text.txt, Text0.txt, Text1.txt.
TEST_F(ZintroAppTest, UniqueTempNamesCountFromZero)
{
    CZintroApp app(environment());
    ASSERT_TRUE(app.InitInstance());
    const QString folder = app.GetTempFolder();
    EXPECT_TRUE(folder.endsWith(u'/'));
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        names << app.GetUniqueTempFileName(QStringLiteral("Text"), QStringLiteral("txt"));
        // The file must be created before the next call, because a name counts as taken only once
        // its file exists. The returned name has no folder, so the folder is put in front.
        QFile(folder + names.back()).open(QIODevice::WriteOnly);
    }
    EXPECT_EQ(names, QStringList({QStringLiteral("Text.txt"), QStringLiteral("Text0.txt"),
                                  QStringLiteral("Text1.txt")}));
    app.ExitInstance();
}

} // namespace

// Covers the real registration from the switch down to the registry, where the other tests only
// record calls. Installing and uninstalling happen in two separate application objects, so
// everything the uninstall needs must come from the registry.
TEST_F(ZintroAppTest, InstallAndUninstallUseTheComposersOwnRegistration)
{
    const QString progId = QStringLiteral("Kavex.Zintro.Message");
    // Gives an empty string when the .mms key or its default value is missing, so both count as
    // not bound.
    auto bound = [] {
        RegKey key;
        QString text;
        if (RegKey::open(RegHive::ClassesRoot, QStringLiteral(".mms"), key) == RegResult::Success)
            key.queryString(QString(), text);
        return text;
    };
    auto run = [this](const char* step) {
        AppEnvironment env = environment({QString::fromLatin1(step)});
        // Without a shell in the environment the application uses its own registration instead of
        // the recording one.
        env.shell = nullptr;
        CZintroApp app(std::move(env));
        // Both switches end the program after their work, so InitInstance returns false even on
        // success. The uninstall itself is done in ExitInstance, which must therefore be called.
        EXPECT_FALSE(app.InitInstance());
        app.ExitInstance();
    };
    RegKey key;
    run("/INSTALL");
    EXPECT_EQ(bound(), progId);
    EXPECT_EQ(RegKey::open(RegHive::ClassesRoot, progId + QStringLiteral("\\shell\\Edit\\Command"), key),
              RegResult::Success);
    run("/UNINSTALL");
    EXPECT_TRUE(bound().isEmpty()) << "no binding to the removed ProgID";
    EXPECT_EQ(RegKey::open(RegHive::ClassesRoot, progId, key), RegResult::FileNotFound);
}

namespace {

// Records what start-up asks of the document template.
class StubTemplate : public DocumentTemplate {
public:
    // The list is held by reference and belongs to the test, so it can be read after the template
    // is gone and has to outlive it.
    StubTemplate(QStringList& calls, bool opens, bool engines) : m_calls(calls), m_opens(opens), m_engines(engines) {}
    bool OpenNewFile() override
    {
        m_calls << QStringLiteral("new");
        return m_opens;
    }
    // Not recorded, so the expected lists contain only the steps that act on something.
    bool enginesReady() const override { return m_engines; }
    void attachTitleBar(const QString& title) override { m_calls << QStringLiteral("title ") + title; }
    void processCommandLine(const QString& text) override { m_calls << QStringLiteral("command ") + text; }
    QWidget* mainWindow() const override { return &m_window; }

private:
    QStringList& m_calls;
    bool m_opens;
    bool m_engines;
    // Mutable because mainWindow() is const but has to hand out a pointer through which the window
    // can be changed.
    mutable QWidget m_window;
};

TEST_F(ZintroAppTest, StartupEndsWithTheMainWindowOrTheEngineMessage)
{
    // The engines are looked at only after the document opened. Missing engines stop the start
    // with a message; a document that did not open stops it without that message. In both cases
    // neither the title bar nor the command line is reached.
    const struct {
        bool opens, engines, starts;
        QStringList calls;
    } cases[] = {
        {true, true, true, {"new", "title Zintro", "command /s \"a b.mms\" x"}},
        {true, false, false, {"new"}},
        {false, true, false, {"new"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.calls.join(u',').toStdString());
        QStringList calls;
        // The second argument contains a blank. It must be quoted again when the arguments are
        // joined, giving /s "a b.mms" x, or the template would see two files.
        AppEnvironment env = environment({QStringLiteral("/s"), QStringLiteral("a b.mms"), QStringLiteral("x")});
        // The lambda refers to calls and to the current case; both outlive the application, which
        // is declared after them.
        env.makeDocumentTemplate = [&](CZintroApp&) { return std::make_unique<StubTemplate>(calls, c.opens, c.engines); };
        boxes.clear();
        CZintroApp app(std::move(env));
        EXPECT_EQ(app.InitInstance(), c.starts);
        EXPECT_EQ(calls, c.calls);
        const bool engineMessage = !boxes.empty() && boxes[0].text.startsWith(QStringLiteral("Some of the media"));
        // The message is expected only when the document opened without engines, so a box with
        // another text does not count as this one.
        EXPECT_EQ(engineMessage, c.opens && !c.engines);
        if (c.starts) {
            EXPECT_TRUE(app.mainWindow()->isVisible());
        }
        app.ExitInstance();
    }
}

} // namespace
