// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/ComposerShellRegistration.h"

#include "composer/app/DesktopAssociation.h"
#include "composer/app/FileAssociationUtility.h"
#include "platform/registry/Registry.h"
#include "platform/resources/ResourceChain.h"

#include <QFileInfo>

#include <iterator>

namespace {

using Util = CFileAssociationUtility;

// Registers the composer as a handler of this extension and undoes it again. Registration first
// makes sure that the ProgID and its verbs exist, then binds the extension to it; removal releases
// the binding before the ProgID is deleted. After binding or unbinding, NotifyShell reads the
// resulting state back and makes the desktop's own entry match. The names built in the constructor
// are shared by all these steps, so a binding is found again under the name it was made with.
const QString kExtension = QStringLiteral(".mms");
constexpr std::uint32_t kDescription = 61344;

// One table feeds both the registry verbs and the desktop entry's actions. `displayName` is a text
// id, and `letter` becomes the switch on the command line.
struct Verb {
    const char* name;
    std::uint32_t displayName;
    char letter;
};
// In the order of registration; Edit is the default verb.
constexpr Verb kVerbs[] = {
    {"Edit", 61314, 'e'}, {"Send", 61348, 's'}, {"Reply", 61345, 'r'}, {"ReplyAll", 61346, 'a'}, {"Forward", 61347, 'f'},
};

QString fileNameOf(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    // A bare name in quotes loses them, so "a.exe" with its quotes becomes a.exe. The size test
    // keeps a lone quote from counting as both the opening and the closing one.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    return name;
}

} // namespace

ComposerShellRegistration::ComposerShellRegistration(const QString& manufacturer, const QString& programPath,
                                                     const ResourceChain& texts)
    : m_progId(manufacturer + QStringLiteral(".Zintro.Message")),
      m_suiteProgId(manufacturer + QStringLiteral(".Multimedia")),
      m_backupName(manufacturer + QStringLiteral(".Zintro.Bak")), m_programPath(programPath),
      m_programFileName(fileNameOf(programPath)), m_texts(texts)
{
}

// For the program C:/App/z.exe and the letter e this gives "C:/App/z.exe" /e "%1" "%2"; the shell
// fills in the placeholders.
QString ComposerShellRegistration::command(QChar letter) const
{
    // The path is quoted: unquoted, a path with blanks would let the shell start whatever
    // program its first word names.
    return u'"' + m_programPath + QStringLiteral("\" /") + letter + QStringLiteral(" \"%1\" \"%2\"");
}

int ComposerShellRegistration::RegisterShellVerbs(bool force)
{
    // A quote would end the quoted path early, and a backslash would split the key name of
    // the "Applications" entry.
    if (m_programPath.isEmpty() || m_programPath.contains(u'"') || m_programFileName.isEmpty() ||
        m_programFileName.contains(u'\\'))
        return kInvalidParameter;
    // Only the key's existence is tested, not its content, so a changed program path reaches an
    // existing registration only when forced.
    if (!force && Util::KeyExists(ClassesRoot::Merged, m_progId))
        return Util::kSuccess;
    const int registered = Util::RegisterProgID(m_progId, m_texts.string(kDescription),
                                                m_programPath + QStringLiteral(",1"), ClassesRoot::Merged);
    if (registered != Util::kSuccess)
        return registered;
    RegKey shellKey;
    const int created = Util::CreateShellKey(m_progId, ClassesRoot::Merged, shellKey);
    if (created == Util::kSuccess)
        registerVerbs(shellKey);
    RegKey progIdKey;
    // Tried even when the shell key could not be created. The caller learns only the shell key's
    // code, not how this step went.
    if (Util::OpenClassesRootKey(m_progId, progIdKey) == Util::kSuccess)
        Util::RegisterApplication(m_programFileName, progIdKey);
    return created;
}

void ComposerShellRegistration::registerVerbs(const RegKey& shellKey) const
{
    // The suite's verbs go in first, so that the composer's own are registered after them and the
    // default is set last.
    CopyShellVerbs(shellKey);
    for (const Verb& verb : kVerbs) {
        const QString name = QLatin1String(verb.name);
        Util::RegisterVerb(shellKey, name, m_texts.string(verb.displayName), command(QLatin1Char(verb.letter)));
        // Compares addresses to find the first entry, which works only because the loop variable
        // is a reference into the table.
        if (&verb == std::begin(kVerbs))
            Util::SetDefaultValue(shellKey, name);
    }
}

void ComposerShellRegistration::CopyShellVerbs(const RegKey& shellKey) const
{
    RegKey suite;
    if (Util::OpenClassesRootKey(m_suiteProgId, suite) == Util::kSuccess)
        suite.copyTree(QStringLiteral("Shell"), shellKey);
}

int ComposerShellRegistration::RegisterFileAssociation(bool force)
{
    const int registered = RegisterShellVerbs(force);
    if (registered != Util::kSuccess)
        return registered;
    int result = Util::kSuccess;
    // The methods are tried in this order up to the first that succeeds. If the second works, the
    // last two are not tried; if all fail, the last one's code is returned.
    for (unsigned method : {Util::kClassesRoot, Util::kUserClasses, Util::kFileExtsProgId, Util::kFileExtsApp}) {
        result = Util::Associate(kExtension, m_progId, m_programFileName, m_backupName, method);
        if (result == Util::kSuccess)
            break;
    }
    // Runs after a failure too, since it goes by the binding actually found and not by `result`.
    NotifyShell();
    return result;
}

int ComposerShellRegistration::RemoveFileAssociation()
{
    unsigned state = Util::GetAssociationState(kExtension, m_progId, m_programFileName);
    int result = Util::Unassociate(kExtension, m_progId, m_programFileName, m_backupName, state);
    // The state is read again because a binding to the composer may still be found after the first
    // pass. A second pass then handles it, and its code replaces the first one's.
    state = Util::GetAssociationState(kExtension, m_progId, m_programFileName);
    if (state != 0)
        result = Util::Unassociate(kExtension, m_progId, m_programFileName, m_backupName, state);
    NotifyShell();
    return result;
}

void ComposerShellRegistration::UnregisterProgId()
{
    // Asks for every method whatever the current state, and before the ProgID that the bindings
    // name is deleted.
    Util::Unassociate(kExtension, m_progId, m_programFileName, m_backupName, Util::kAllMethods);
    Util::DeleteKey(ClassesRoot::Merged, m_progId);
    Util::DeleteKey(ClassesRoot::User, m_progId);
    Util::UnregisterApplication(m_programFileName);
}

bool ComposerShellRegistration::IsFileAssociated() const
{
    return Util::GetAssociationState(kExtension, m_progId, m_programFileName) != 0;
}

void ComposerShellRegistration::NotifyShell() const
{
    std::vector<DesktopAssociation::Verb> verbs;
    for (const Verb& verb : kVerbs)
        verbs.push_back({QLatin1String(verb.name), m_texts.string(verb.displayName), QLatin1Char(verb.letter)});
    // The first verb also supplies the desktop entry's main command, so the table's order decides
    // what opening a message does there.
    DesktopAssociation(m_programPath, m_texts.string(kDescription), std::move(verbs)).apply(IsFileAssociated());
}

void ComposerShellRegistration::removeRegistration()
{
    RemoveFileAssociation();
    UnregisterProgId();
}
