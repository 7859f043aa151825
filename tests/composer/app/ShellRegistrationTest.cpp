// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/ComposerShellRegistration.h"

#include "composer/app/FileAssociationUtility.h"
#include "platform/registry/Registry.h"
#include "platform/resources/ResourceChain.h"
#include "platform/resources/ResourceModule.h"
#include "tests/platform/registry/RegistryRoot.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Util = CFileAssociationUtility;

// Checks which registry keys and values the shell registration writes, and that removing it brings
// back what other programs had there. The tests work on a registry of their own, held by the
// fixture, and go through ComposerShellRegistration or, for single steps, through the static
// functions of CFileAssociationUtility. ClassesRoot shows the machine's and the user's
// Software\Classes together, so several tests also read those two places separately.
const QString kProgram = QStringLiteral("/opt/Kavex Zintro/bin/Zintro");
const QString kProgId = QStringLiteral("Kavex.Zintro.Message");
// The name of the value that keeps the earlier binding. It is stored beside the value it replaced:
// on the .mms key, or on the explorer's key for .mms.
const QString kBackup = QStringLiteral("Kavex.Zintro.Bak");
const QString kFileExts =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.mms");

// An empty name reads the key's default value, which is where a ProgID binding or a verb's command
// is kept. A missing key and a missing value both give nullopt; an existing empty value gives an
// empty string.
std::optional<QString> readString(RegHive hive, const QString& path, const QString& name = QString())
{
    RegKey key;
    QString text;
    if (RegKey::open(hive, path, key) != RegResult::Success || key.queryString(name, text) != RegResult::Success)
        return std::nullopt;
    return text;
}

bool exists(RegHive hive, const QString& path)
{
    RegKey key;
    return RegKey::open(hive, path, key) == RegResult::Success;
}

// Returns void because the ASSERT macros need it. A failure here leaves only this function, and
// the calling test runs on with the failure recorded.
void writeString(RegHive hive, const QString& path, const QString& name, const QString& text)
{
    RegKey key;
    ASSERT_EQ(RegKey::create(hive, path, key), RegResult::Success);
    ASSERT_EQ(key.setValue(name, RegValue::string(text)), RegResult::Success);
}

class ShellRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        language = ResourceModule::load(QStringLiteral(ZINTRO_PROGRAM_DIR "/Lang/Zintro_ENG.KLR"));
        ASSERT_TRUE(language) << "the English language module is built";
        texts.append(&*language);
    }

    // The program path can be replaced so that a test can pass one that must be refused.
    ComposerShellRegistration shell(const QString& program = kProgram)
    {
        return ComposerShellRegistration(QStringLiteral("Kavex"), program, texts);
    }

    std::optional<QString> classes(const QString& path, const QString& name = QString())
    {
        return readString(RegHive::ClassesRoot, path, name);
    }

    RegistryRoot registryRoot;
    // Must stay declared before texts, which is given its address, so that the module is destroyed
    // after the chain.
    std::optional<ResourceModule> language;
    ResourceChain texts;
};

// The Print verb is written under the suite's ProgID, Kavex.Multimedia, but read back below under
// the composer's. Registering therefore has to carry the suite's verbs over as well as add its own
// five.
TEST_F(ShellRegistrationTest, WritesTheProgIdVerbsAndApplicationEntry)
{
    // The suite's own verbs come first and stay beside ours.
    writeString(RegHive::ClassesRoot, QStringLiteral("Kavex.Multimedia\\Shell\\Print\\Command"), QString(),
                QStringLiteral("print %1"));
    auto registration = shell();
    ASSERT_EQ(registration.RegisterShellVerbs(false), 0);

    EXPECT_EQ(classes(kProgId), u"Multimedia message");
    EXPECT_EQ(classes(kProgId, QStringLiteral("FriendlyTypeName")), u"Multimedia message");
    // The icon location is the bare path followed by a comma and the icon's index, without the
    // quotes that the commands need.
    EXPECT_EQ(classes(kProgId + QStringLiteral("\\DefaultIcon")), kProgram + QStringLiteral(",1"));
    // The default value of the shell key names the verb that a double click runs.
    EXPECT_EQ(classes(kProgId + QStringLiteral("\\shell")), u"Edit");
    EXPECT_EQ(classes(kProgId + QStringLiteral("\\shell\\Print\\Command")), u"print %1");

    const struct {
        const char* verb;
        const char* display;
        const char* arguments;
    } verbs[] = {{"Edit", "Edit", " /e \"%1\" \"%2\""},
                 {"Send", "Send", " /s \"%1\" \"%2\""},
                 {"Reply", "Reply", " /r \"%1\" \"%2\""},
                 {"ReplyAll", "Reply to all", " /a \"%1\" \"%2\""},
                 {"Forward", "Forward", " /f \"%1\" \"%2\""}};
    // For Edit the whole command becomes "/opt/Kavex Zintro/bin/Zintro" /e "%1" "%2". Without the
    // quotes the path would break apart at its blank.
    const QString quoted = u'"' + kProgram + u'"';
    for (const auto& v : verbs) {
        SCOPED_TRACE(v.verb);
        const QString verbKey = kProgId + QStringLiteral("\\shell\\") + QLatin1String(v.verb);
        EXPECT_EQ(classes(verbKey), QLatin1String(v.display));
        EXPECT_EQ(classes(verbKey + QStringLiteral("\\Command")), quoted + QLatin1String(v.arguments))
            << "the path with blanks is quoted";
        // The same commands must also stand under the program's own Applications key, which is
        // separate from the ProgID.
        EXPECT_EQ(classes(QStringLiteral("Applications\\Zintro\\shell\\") + QLatin1String(v.verb) +
                          QStringLiteral("\\Command")),
                  quoted + QLatin1String(v.arguments));
    }
    EXPECT_FALSE(exists(RegHive::ClassesRoot, QStringLiteral(".mms"))) << "verbs alone bind nothing";
}

// The edited command serves as a marker: it survives a call that leaves the ProgID alone and
// vanishes in one that writes it again. Both calls return 0, so the return value does not tell
// them apart.
TEST_F(ShellRegistrationTest, RegistersAtStartOnlyWhenMissingUnlessForced)
{
    auto registration = shell();
    ASSERT_EQ(registration.RegisterShellVerbs(false), 0);
    const QString editCommand = kProgId + QStringLiteral("\\shell\\Edit\\Command");
    writeString(RegHive::ClassesRoot, editCommand, QString(), QStringLiteral("changed"));

    ASSERT_EQ(registration.RegisterShellVerbs(false), 0);
    EXPECT_EQ(classes(editCommand), u"changed") << "an existing ProgID is left alone";
    ASSERT_EQ(registration.RegisterShellVerbs(true), 0);
    EXPECT_NE(classes(editCommand), u"changed") << "forcing writes it again";

    // The whole ProgID has to go, since its presence is what makes an unforced registration do
    // nothing.
    ASSERT_EQ(Util::DeleteKey(ClassesRoot::Merged, kProgId), 0);
    ASSERT_FALSE(exists(RegHive::ClassesRoot, kProgId));
    ASSERT_EQ(registration.RegisterShellVerbs(false), 0);
    EXPECT_TRUE(classes(editCommand).has_value()) << "a missing ProgID is registered again";
}

TEST_F(ShellRegistrationTest, RefusesProgramPathsACommandLineCannotCarry)
{
    // An empty path, one with a double quote, which would end the quoted part of the command
    // early, and one with a backslash. The calls are forced, so a refusal cannot be mistaken for
    // skipping an existing ProgID. Nothing at all may have been written by then.
    for (const char* program : {"", "/opt/a\"b/Zintro", "/opt/a\\b"}) {
        SCOPED_TRACE(program);
        auto registration = shell(QString::fromUtf8(program));
        EXPECT_EQ(registration.RegisterShellVerbs(true), ComposerShellRegistration::kInvalidParameter);
        EXPECT_EQ(registration.RegisterFileAssociation(true), ComposerShellRegistration::kInvalidParameter);
        EXPECT_FALSE(exists(RegHive::ClassesRoot, kProgId));
        EXPECT_FALSE(exists(RegHive::ClassesRoot, QStringLiteral(".mms")));
        EXPECT_FALSE(exists(RegHive::ClassesRoot, QStringLiteral("Applications")));
    }
}

// At the second install .mms already names the composer's ProgID. Saving that as the backup would
// lose Other.Viewer, and uninstalling would bind .mms to a ProgID that no longer exists.
TEST_F(ShellRegistrationTest, InstallTwiceThenUninstallRestoresTheFirstBinding)
{
    writeString(RegHive::ClassesRoot, QStringLiteral(".mms"), QString(), QStringLiteral("Other.Viewer"));
    auto registration = shell();
    EXPECT_FALSE(registration.IsFileAssociated());
    ASSERT_EQ(registration.RegisterFileAssociation(true), 0);
    ASSERT_EQ(registration.RegisterFileAssociation(true), 0);
    EXPECT_EQ(classes(QStringLiteral(".mms")), kProgId);
    EXPECT_EQ(classes(QStringLiteral(".mms"), kBackup), u"Other.Viewer") << "the second install keeps the first backup";
    EXPECT_TRUE(registration.IsFileAssociated());

    registration.removeRegistration();
    EXPECT_EQ(classes(QStringLiteral(".mms")), u"Other.Viewer");
    EXPECT_FALSE(classes(QStringLiteral(".mms"), kBackup).has_value());
    EXPECT_FALSE(exists(RegHive::ClassesRoot, kProgId));
    EXPECT_FALSE(exists(RegHive::ClassesRoot, QStringLiteral("Applications\\Zintro")));
    EXPECT_FALSE(registration.IsFileAssociated());
}

TEST_F(ShellRegistrationTest, UninstallWithoutAnEarlierBindingLeavesNothingOfOurs)
{
    auto registration = shell();
    ASSERT_EQ(registration.RegisterFileAssociation(true), 0);
    registration.removeRegistration();
    // A missing .mms key and an empty default value are both accepted here; what must not remain
    // is a name.
    EXPECT_EQ(classes(QStringLiteral(".mms")).value_or(QString()), QString()) << "no binding to the removed ProgID";
    EXPECT_FALSE(exists(RegHive::ClassesRoot, kProgId));
    // The user's half of the merged classes is looked at separately, to see that no part of the
    // registration was left there.
    EXPECT_FALSE(exists(RegHive::CurrentUser, QStringLiteral("Software\\Classes\\") + kProgId));
    EXPECT_FALSE(exists(RegHive::ClassesRoot, QStringLiteral("Applications\\Zintro")));
    EXPECT_FALSE(exists(RegHive::CurrentUser, QStringLiteral("Software\\Classes\\.mms")));
}

TEST_F(ShellRegistrationTest, UninstallLeavesTheUsersLaterBindingAndRestoresFileExts)
{
    auto registration = shell();
    ASSERT_EQ(registration.RegisterFileAssociation(true), 0);
    // Since then the user bound .mms elsewhere, and the explorer holds values of ours over older ones.
    writeString(RegHive::ClassesRoot, QStringLiteral(".mms"), QString(), QStringLiteral("Later.Viewer"));
    writeString(RegHive::CurrentUser, QStringLiteral("Software\\Classes\\.mms"), QString(), QStringLiteral("Mine"));
    writeString(RegHive::CurrentUser, kFileExts, QStringLiteral("ProgID"), QStringLiteral("Old.ProgId"));
    // Only the two explorer methods are asked for, so the class bindings just written stay as they
    // are. The ProgID value replaces Old.ProgId, which goes to the backup; the Application value
    // had nothing before it.
    ASSERT_EQ(Util::Associate(QStringLiteral(".mms"), kProgId, QStringLiteral("Zintro"), kBackup,
                              Util::kFileExtsProgId | Util::kFileExtsApp),
              0);
    // The state is a set of bits, one for each place that names the composer. Both class bindings
    // belong to others by now, so only the explorer's two bits are set.
    EXPECT_EQ(Util::GetAssociationState(QStringLiteral(".mms"), kProgId, QStringLiteral("Zintro")),
              unsigned(Util::kFileExtsProgId | Util::kFileExtsApp));

    registration.removeRegistration();
    EXPECT_EQ(readString(RegHive::LocalMachine, QStringLiteral("Software\\Classes\\.mms")), u"Later.Viewer");
    EXPECT_EQ(readString(RegHive::CurrentUser, QStringLiteral("Software\\Classes\\.mms")), u"Mine");
    // The value that had a predecessor gets it back, while Application, which had none, is deleted
    // along with the backup.
    EXPECT_EQ(readString(RegHive::CurrentUser, kFileExts, QStringLiteral("ProgID")), u"Old.ProgId");
    EXPECT_FALSE(readString(RegHive::CurrentUser, kFileExts, QStringLiteral("Application")).has_value());
    EXPECT_FALSE(readString(RegHive::CurrentUser, kFileExts, kBackup).has_value());
    EXPECT_FALSE(registration.IsFileAssociated());
}

// Key names in the registry ignore case, but the data is compared exactly. The lower-case ProgID
// sets no bit, so only the matching Application value counts.
TEST_F(ShellRegistrationTest, AssociationStateComparesExactly)
{
    writeString(RegHive::ClassesRoot, QStringLiteral(".mms"), QString(), kProgId.toLower());
    writeString(RegHive::CurrentUser, kFileExts, QStringLiteral("Application"), QStringLiteral("Zintro"));
    EXPECT_EQ(Util::GetAssociationState(QStringLiteral(".mms"), kProgId, QStringLiteral("Zintro")),
              unsigned(Util::kFileExtsApp)) << "another case is another ProgID";
    // Nothing was written for .txt, so a missing key simply yields no bits.
    EXPECT_EQ(Util::GetAssociationState(QStringLiteral(".txt"), kProgId, QStringLiteral("Zintro")), 0u);
}

TEST_F(ShellRegistrationTest, MissingArgumentsAreRefused)
{
    // Never opened, so it stands for a verb registered without a parent key.
    RegKey invalid;
    EXPECT_EQ(Util::RegisterProgID(QString(), QStringLiteral("d"), QString(), ClassesRoot::Merged), 234);
    EXPECT_EQ(Util::RegisterVerb(invalid, QStringLiteral("Edit"), QString(), QStringLiteral("x")), 234);
    // Extension and backup name are given but the ProgID is empty; the last check makes sure that
    // this call did not create .mms before refusing.
    EXPECT_EQ(Util::Associate(QStringLiteral(".mms"), QString(), QString(), kBackup, Util::kAllMethods), 234);
    EXPECT_EQ(Util::Unassociate(QString(), kProgId, QString(), kBackup, Util::kAllMethods), 234);
    // An empty path must not be taken for the root of the classes, or the deletion would reach
    // everything below it.
    EXPECT_EQ(Util::DeleteKey(ClassesRoot::Merged, QString()), 234);
    EXPECT_FALSE(exists(RegHive::ClassesRoot, QStringLiteral(".mms")));
}

} // namespace
