// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/DesktopAssociation.h"

#include "composer/app/ComposerShellRegistration.h"
#include "platform/resources/ResourceChain.h"
#include "platform/resources/ResourceModule.h"
#include "tests/platform/registry/RegistryRoot.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Installs and removes the .mms association on a real freedesktop desktop and checks the outcome
// with xdg-mime and desktop-file-validate, not only by reading files. The fixture first cuts the
// process off from the user's real settings; the tests then drive either
// ComposerShellRegistration, the whole registration, or DesktopAssociation alone. What counts is
// that installing claims the MIME type and that uninstalling gives back exactly what was there
// before. The blank in this program path makes the tests notice missing quotes in Exec lines.
const QString kProgram = QStringLiteral("/opt/Kavex Zintro/bin/Zintro");
const QString kMime = QStringLiteral("application/vnd.wap.mms-message");

// A missing file and an empty one both give empty bytes, so comparing two results cannot tell
// those cases apart.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent folders are made first because QFile does not create them, and the temporary data and
// settings folders may still lack them. A short write counts as a failure.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs a desktop tool; its exit code and what it printed.
std::pair<int, QString> run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Merging the channels brings complaints printed on stderr into the returned text, so a test
    // can demand that a tool stayed silent.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return {-1, QStringLiteral("did not finish")};
    return {process.exitCode(), QString::fromUtf8(process.readAll()).trimmed()};
}

// The desktop of a user of our own: the registry and the XDG folders in temporary folders (the
// registry root moves the user's data and settings), no desktop environment that xdg-mime would
// hand the work to, and no system-wide defaults.
class DesktopAssociationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These variables are taken away so that xdg-mime uses its generic path, which works on
        // plain files. Their old values are kept for TearDown.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
            m_saved.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        // Leaving the two variables unset would not do: the XDG rules then fall back to the
        // system's own folders. They point at sub-folders of an empty temporary folder instead.
        qputenv("XDG_DATA_DIRS", m_system.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", m_system.filePath(QStringLiteral("config")).toLocal8Bit());
        // The check comes after the environment was saved and changed, which is fine because
        // TearDown also runs for a test skipped in SetUp.
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
            GTEST_SKIP() << "xdg-utils and desktop-file-utils are in scripts/packages";
        language = ResourceModule::load(QStringLiteral(ZINTRO_PROGRAM_DIR "/Lang/Zintro_ENG.KLR"));
        ASSERT_TRUE(language) << "the English language module is built";
        texts.append(&*language);
    }
    void TearDown() override
    {
        // A null value means the variable was not set before, so it is removed again. An empty but
        // set variable is not null and is put back as empty.
        for (const auto& [name, value] : m_saved)
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
    }

    QString dataHome() const { return qEnvironmentVariable("XDG_DATA_HOME"); }
    // The per-user file in which xdg-mime records default programs; the tests compare it byte for
    // byte before and after.
    QString mimeApps() const { return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"); }
    ComposerShellRegistration shell() { return ComposerShellRegistration(QStringLiteral("Kavex"), kProgram, texts); }

    // Another program that the user made the default before the composer came.
    void installOtherViewer()
    {
        // The entry has to name the MIME type and lie in the user's applications folder, since
        // xdg-mime is then given only its file name.
        ASSERT_TRUE(writeAll(dataHome() + QStringLiteral("/applications/other-viewer.desktop"),
                             "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\nMimeType="
                                 + kMime.toUtf8() + ";\n"));
        ASSERT_EQ(run(QStringLiteral("xdg-mime"), {QStringLiteral("default"), QStringLiteral("other-viewer.desktop"), kMime}).first, 0);
    }

    // Declared first, so it is built before the other members and SetUp, and is destroyed after
    // them.
    RegistryRoot registryRoot;
    QTemporaryDir m_system;
    std::vector<std::pair<const char*, QByteArray>> m_saved;
    // Must stay declared before texts, which is given a pointer to the module: members are
    // destroyed in reverse order, so the module outlives the chain.
    std::optional<ResourceModule> language;
    ResourceChain texts;
};

// The first install meets other-viewer.desktop as the default and the second meets the composer's
// own entry. If the second recorded what it found, uninstalling would have only Zintro.desktop to
// give back.
TEST_F(DesktopAssociationTest, InstallTwiceThenUninstallGivesTheFirstDefaultBack)
{
    installOtherViewer();
    // Taken after the other viewer became the default, so the line naming it is part of what must
    // come back.
    const QByteArray before = readAll(mimeApps());
    ComposerShellRegistration registration = shell();
    registration.RegisterFileAssociation(true);
    registration.RegisterFileAssociation(true);

    const QString entry = DesktopAssociation::entryPath();
    const auto [valid, complaints] = run(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(valid, 0) << complaints.toStdString();
    // The validator can print warnings and still exit with 0, so its output is checked as well as
    // its exit code.
    EXPECT_TRUE(complaints.isEmpty()) << complaints.toStdString();
    EXPECT_EQ(DesktopAssociation::queryDefault(), QStringLiteral("Zintro.desktop"));
    const QString text = QString::fromUtf8(readAll(entry));
    EXPECT_TRUE(text.contains(QStringLiteral("MimeType=application/vnd.wap.mms-message;\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Actions=Edit;Send;Reply;ReplyAll;Forward;\n")));
    // The program path is quoted because of its blank, while the field code %f stays outside the
    // quotes, where the launcher replaces it with the file.
    EXPECT_TRUE(text.contains(QStringLiteral("[Desktop Action ReplyAll]\nName=Reply to all\n"
                                             "Exec=\"/opt/Kavex Zintro/bin/Zintro\" /a %f\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("X-Zintro-Replaced-Default=other-viewer.desktop\n")))
        << "the second install must keep the default that the first replaced";
    EXPECT_TRUE(QFileInfo::exists(DesktopAssociation::mimePackagePath()));

    registration.removeRegistration();
    EXPECT_EQ(DesktopAssociation::queryDefault(), QStringLiteral("other-viewer.desktop"));
    EXPECT_EQ(readAll(mimeApps()), before) << "the user's mimeapps.list is not as it was";
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_FALSE(QFileInfo::exists(DesktopAssociation::mimePackagePath()));
}

// The user's file has other defaults but none for the MMS type. Uninstalling must take out only
// what installing added, down to the blank line between the groups.
TEST_F(DesktopAssociationTest, UninstallWithoutAnEarlierDefaultLeavesNoDefaultAndKeepsOtherLines)
{
    const QByteArray before = "[Default Applications]\ntext/plain=editor.desktop\n\n[Added Associations]\nimage/png=viewer.desktop;\n";
    ASSERT_TRUE(writeAll(mimeApps(), before));
    ComposerShellRegistration registration = shell();
    registration.RegisterFileAssociation(true);
    EXPECT_EQ(DesktopAssociation::queryDefault(), QStringLiteral("Zintro.desktop"));
    registration.removeRegistration();
    EXPECT_EQ(readAll(mimeApps()), before);
    EXPECT_TRUE(DesktopAssociation::queryDefault().isEmpty());
}

// The other viewer becomes the default after the install, so the default is no longer the
// composer's to withdraw. Its own entry still has to go.
TEST_F(DesktopAssociationTest, UninstallLeavesADefaultTheUserChoseSince)
{
    ComposerShellRegistration registration = shell();
    registration.RegisterFileAssociation(true);
    installOtherViewer();
    registration.removeRegistration();
    EXPECT_EQ(DesktopAssociation::queryDefault(), QStringLiteral("other-viewer.desktop"));
    EXPECT_FALSE(QFileInfo::exists(DesktopAssociation::entryPath()));
}

TEST_F(DesktopAssociationTest, HostileEntryPlacesAreNeitherFollowedNorTakenForOurs)
{
    // Built directly, without the registry or the language module, with a single action. The
    // character is the switch letter: u'e' ends up as /e on the Exec line.
    const DesktopAssociation association(kProgram, QStringLiteral("Multimedia message"),
                                         {{QStringLiteral("Edit"), QStringLiteral("Edit"), u'e'}});
    // A folder where the entry goes: nothing is written, nothing is made the default.
    ASSERT_TRUE(QDir().mkpath(DesktopAssociation::entryPath()));
    // The folder was made at the full path of the entry file, so the entry cannot be put there,
    // and install must report it before it changes any default.
    EXPECT_FALSE(association.install());
    EXPECT_TRUE(DesktopAssociation::queryDefault().isEmpty());
    ASSERT_TRUE(QDir(DesktopAssociation::entryPath()).removeRecursively());

    // A link planted at the entry's place is replaced, never written through.
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("precious"));
    ASSERT_TRUE(writeAll(target, "keep"));
    // QFile::link takes the existing file first and the place of the link second, so the entry's
    // path now leads to the file outside.
    ASSERT_TRUE(QFile::link(target, DesktopAssociation::entryPath()));
    EXPECT_TRUE(association.install());
    // Two checks are needed: the target kept its bytes, and the entry's path is now a file of its
    // own instead of the link.
    EXPECT_EQ(readAll(target), "keep");
    EXPECT_FALSE(QFileInfo(DesktopAssociation::entryPath()).isSymLink());

    // An entry of someone else's under our name is left alone.
    association.uninstall();
    // The file has the composer's name but only a bare minimal content, so the name alone must not
    // be enough for uninstall to delete it.
    ASSERT_TRUE(writeAll(DesktopAssociation::entryPath(), "[Desktop Entry]\nType=Application\nName=X\nExec=x\n"));
    association.uninstall();
    EXPECT_TRUE(QFileInfo::exists(DesktopAssociation::entryPath()));
}

// The path holds a blank and the characters that are special inside a quoted Exec argument: dollar
// sign, backquote, double quote and percent sign.
TEST_F(DesktopAssociationTest, ProgramPathsWithShellCharactersStayOneArgument)
{
    const DesktopAssociation association(QStringLiteral("/opt/a $HOME `id` \"q\" 100%/Zintro"),
                                         QStringLiteral("Multimedia message"),
                                         {{QStringLiteral("Edit"), QStringLiteral("Edit"), u'e'}});
    ASSERT_TRUE(association.install());
    const auto [valid, complaints] = run(QStringLiteral("desktop-file-validate"), {DesktopAssociation::entryPath()});
    EXPECT_EQ(valid, 0) << complaints.toStdString();
    // The entry is unescaped twice when read, first as a string and then as a quoted argument. So
    // $HOME is stored with two backslashes before it: the first pass leaves \$HOME and the second
    // $HOME. The C++ literal doubles them once more, to four. The percent sign is doubled instead,
    // as a single one would start a field code.
    EXPECT_TRUE(QString::fromUtf8(readAll(DesktopAssociation::entryPath()))
                    .contains(QStringLiteral("Exec=\"/opt/a \\\\$HOME \\\\`id\\\\` \\\\\"q\\\\\" 100%%/Zintro\" /e %f\n")));
    association.uninstall();
}

} // namespace
