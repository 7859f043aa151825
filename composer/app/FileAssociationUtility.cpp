// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/app/FileAssociationUtility.h"

namespace {

// Binds file extensions to a ProgID or an application in the registry and takes those bindings
// back. Class keys are addressed by a ClassesRoot and a subkey, which the helpers below turn into
// a hive and a path; the FileExts values lie directly under HKEY_CURRENT_USER. Associate and
// Unassociate run the steps that their method mask selects: binding first saves a differing old
// value under a backup name in the same key, and unbinding restores it from there. Both calls
// therefore need the same extension, ProgID and backup name, since the registry is the sole place
// where state is kept between them.
const QString kUserClassesPath = QStringLiteral("Software\\Classes");
const QString kFileExts = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts");
const QString kApplications = QStringLiteral("Applications\\");

int code(RegResult result)
{
    return static_cast<int>(result);
}

RegHive hiveOf(ClassesRoot root)
{
    return root == ClassesRoot::Merged ? RegHive::ClassesRoot : RegHive::CurrentUser;
}

QString pathIn(ClassesRoot root, const QString& subkey)
{
    // For ".mms" the merged view uses ".mms" as it stands, while the user's view uses
    // "Software\Classes\.mms" under HKEY_CURRENT_USER.
    return root == ClassesRoot::Merged ? subkey : kUserClassesPath + u'\\' + subkey;
}

RegResult createIn(ClassesRoot root, const QString& subkey, RegKey& key, RegDisposition* disposition = nullptr)
{
    return RegKey::create(hiveOf(root), pathIn(root, subkey), key, disposition);
}

RegResult openIn(ClassesRoot root, const QString& subkey, RegKey& key)
{
    return RegKey::open(hiveOf(root), pathIn(root, subkey), key);
}

} // namespace

// Stops at the first step that fails and returns its code; whatever was written before that step
// stays in the registry.
int CFileAssociationUtility::RegisterProgID(const QString& progId, const QString& description,
                                            const QString& icon, ClassesRoot root)
{
    if (progId.isEmpty())
        return kMissingArgument;
    RegKey key;
    RegResult result = createIn(root, progId, key);
    if (result != RegResult::Success)
        return code(result);
    // An empty description or icon is skipped, not written, so registering an existing ProgID
    // without them leaves the stored values in place.
    if (!description.isEmpty()) {
        result = key.setValue(QString(), RegValue::string(description));
        if (result == RegResult::Success)
            result = key.setValue(QStringLiteral("FriendlyTypeName"), RegValue::string(description));
        if (result != RegResult::Success)
            return code(result);
    }
    if (!icon.isEmpty()) {
        RegKey iconKey;
        result = key.createSubKey(QStringLiteral("DefaultIcon"), iconKey);
        if (result == RegResult::Success)
            result = iconKey.setValue(QString(), RegValue::string(icon));
    }
    return code(result);
}

int CFileAssociationUtility::CreateShellKey(const QString& progId, ClassesRoot root, RegKey& shellKey)
{
    if (progId.isEmpty())
        return kMissingArgument;
    return code(createIn(root, progId + QStringLiteral("\\shell"), shellKey));
}

// For the verb "Edit" this makes "Edit" under the shell key with the display name as its default
// value, then "Edit\Command" with the command as its default value. An empty display name is
// accepted and stored, whereas an empty verb or command is refused before anything is written.
int CFileAssociationUtility::RegisterVerb(const RegKey& shellKey, const QString& verb,
                                          const QString& displayName, const QString& command)
{
    if (!shellKey.isValid() || verb.isEmpty() || command.isEmpty())
        return kMissingArgument;
    RegKey verbKey;
    RegResult result = shellKey.createSubKey(verb, verbKey);
    if (result != RegResult::Success)
        return code(result);
    if (const int set = SetDefaultValue(verbKey, displayName); set != kSuccess)
        return set;
    RegKey commandKey;
    result = verbKey.createSubKey(QStringLiteral("Command"), commandKey);
    if (result != RegResult::Success)
        return code(result);
    return SetDefaultValue(commandKey, command);
}

int CFileAssociationUtility::SetDefaultValue(const RegKey& key, const QString& text)
{
    if (!key.isValid())
        return kMissingArgument;
    return code(key.setValue(QString(), RegValue::string(text)));
}

int CFileAssociationUtility::DeleteKey(ClassesRoot root, const QString& subkey)
{
    if (subkey.isEmpty())
        return kMissingArgument;
    // A key is deleted through its parent, so the subkey is split at its last backslash: "A\shell"
    // gives the parent "A" and the child "shell". Without a backslash cut is -1, and mid(cut + 1)
    // further down yields the whole name.
    const qsizetype cut = subkey.lastIndexOf(u'\\');
    RegKey parent;
    RegResult result;
    // A top-level name has no parent path within the merged view, so the parent has to be the real
    // "Software\Classes" key of one hive.
    if (cut < 0 && root == ClassesRoot::Merged) {
        // The merged view shows the user's key when there is one, so that is the one to delete.
        const RegHive hive = KeyExists(ClassesRoot::User, subkey) ? RegHive::CurrentUser : RegHive::LocalMachine;
        result = RegKey::open(hive, kUserClassesPath, parent);
    } else {
        result = cut < 0 ? RegKey::open(RegHive::CurrentUser, kUserClassesPath, parent)
                         : openIn(root, subkey.left(cut), parent);
    }
    if (result != RegResult::Success)
        return code(result);
    return code(parent.deleteTree(subkey.mid(cut + 1)));
}

int CFileAssociationUtility::AssociateExtension(ClassesRoot root, const QString& progId,
                                                const QString& extension, const QString& backupName)
{
    if (progId.isEmpty() || extension.isEmpty())
        return kMissingArgument;
    RegKey key;
    RegResult result = createIn(root, extension, key);
    if (result != RegResult::Success)
        return code(result);
    QString previous;
    // The comparison with progId keeps the backup intact when the binding is repeated. If the
    // default is "A" and "B" is bound, "A" goes into the backup; binding "B" again finds "B" as
    // the default and writes no backup, so "A" can still be restored.
    if (!backupName.isEmpty() && key.queryString(QString(), previous) == RegResult::Success &&
        !previous.isEmpty() && previous != progId) {
        // Saved before the default is replaced: if the backup can't be written, the old binding is
        // still in force and the call ends here.
        result = key.setValue(backupName, RegValue::string(previous));
        if (result != RegResult::Success)
            return code(result);
    }
    return SetDefaultValue(key, progId);
}

int CFileAssociationUtility::UnassociateExtension(ClassesRoot root, const QString& progId,
                                                  const QString& extension, const QString& backupName)
{
    if (progId.isEmpty() || extension.isEmpty())
        return kMissingArgument;
    RegKey key;
    RegResult result = openIn(root, extension, key);
    if (result != RegResult::Success)
        return code(result);
    // Someone else's binding stays as it is.
    if (!ValueMatches(key, QString(), progId))
        return kSuccess;
    // With no backup to restore, the default stays behind as an empty string, which is what
    // Unassociate looks for when it decides whether to delete the user's extension key.
    if (const int cleared = SetDefaultValue(key, QString()); cleared != kSuccess)
        return cleared;
    RegValue backup;
    if (backupName.isEmpty() || key.queryValue(backupName, backup) != RegResult::Success)
        return kSuccess;
    // The backup is dropped after it has been written back successfully, so a failed restore
    // leaves it available for another try.
    result = key.setValue(QString(), backup);
    if (result == RegResult::Success)
        result = key.deleteValue(backupName);
    return code(result);
}

int CFileAssociationUtility::SetFileExts(const QString& extension, const QString& valueName,
                                         const QString& value, const QString& backupName)
{
    if (extension.isEmpty() || valueName.isEmpty())
        return kMissingArgument;
    RegKey key;
    RegDisposition disposition = RegDisposition::CreatedNewKey;
    RegResult result = RegKey::create(RegHive::CurrentUser, kFileExts + u'\\' + extension, key, &disposition);
    if (result != RegResult::Success)
        return code(result);
    RegValue current;
    // A key that was just created has no earlier value to save. In an existing key, a value equal
    // to the new one is not backed up, so repeating the call doesn't replace the backup with our
    // own value.
    if (disposition == RegDisposition::OpenedExistingKey && !backupName.isEmpty() &&
        key.queryValue(valueName, current) == RegResult::Success && current.toString() != value) {
        // The old value is stored as the RegValue that was read, not converted to a string first.
        result = key.setValue(backupName, current);
        if (result != RegResult::Success)
            return code(result);
    }
    return code(key.setValue(valueName, RegValue::string(value)));
}

// Removes the value without checking whose it is, so the caller must establish that first, as
// Unassociate does with GetAssociationState.
int CFileAssociationUtility::RestoreFileExts(const QString& extension, const QString& valueName,
                                             const QString& backupName)
{
    if (extension.isEmpty() || valueName.isEmpty())
        return kMissingArgument;
    RegKey key;
    RegResult result = RegKey::open(RegHive::CurrentUser, kFileExts + u'\\' + extension, key);
    if (result != RegResult::Success)
        return code(result);
    // This result is what the caller gets when there is no backup; when there is one, the outcome
    // of the restore replaces it.
    result = key.deleteValue(valueName);
    RegValue backup;
    if (backupName.isEmpty() || key.queryValue(backupName, backup) != RegResult::Success)
        return code(result);
    result = key.setValue(valueName, backup);
    if (result == RegResult::Success)
        result = key.deleteValue(backupName);
    return code(result);
}

// The comparison is exact and case-sensitive. An invalid key or a value that can't be read as a
// string counts as no match, not as an error.
bool CFileAssociationUtility::ValueMatches(const RegKey& key, const QString& valueName, const QString& text)
{
    QString stored;
    return key.isValid() && key.queryString(valueName, stored) == RegResult::Success && stored == text;
}

bool CFileAssociationUtility::IsValueEmpty(ClassesRoot root, const QString& subkey, const QString& valueName)
{
    RegKey key;
    RegValue value;
    if (openIn(root, subkey, key) != RegResult::Success || key.queryValue(valueName, value) != RegResult::Success)
        return false;
    if (value.type() == RegType::String || value.type() == RegType::ExpandString)
        return value.toString().isEmpty();
    // A value of another type counts as empty when it holds at most two bytes.
    return value.rawData().size() < 3;
}

bool CFileAssociationUtility::KeyExists(ClassesRoot root, const QString& subkey)
{
    RegKey key;
    return openIn(root, subkey, key) == RegResult::Success;
}

int CFileAssociationUtility::OpenClassesRootKey(const QString& subkey, RegKey& key)
{
    if (subkey.isEmpty())
        return kMissingArgument;
    return code(openIn(ClassesRoot::Merged, subkey, key));
}

int CFileAssociationUtility::OpenUserClassesKey(RegKey& key)
{
    // Creates the key instead of just opening it, so a user without class entries of their own
    // still gets a usable key.
    return code(RegKey::create(RegHive::CurrentUser, kUserClassesPath, key));
}

int CFileAssociationUtility::RegisterApplication(const QString& programFileName, const RegKey& progIdKey)
{
    if (programFileName.isEmpty() || !progIdKey.isValid())
        return kMissingArgument;
    const QString path = kApplications + programFileName + QStringLiteral("\\shell");
    RegKey shell;
    if (createIn(ClassesRoot::Merged, path, shell) != RegResult::Success) {
        const RegResult result = createIn(ClassesRoot::User, path, shell);
        if (result != RegResult::Success)
            return code(result);
    }
    // The verbs are copied as they are now, so they must be registered under the ProgID before
    // this call; later changes there don't reach the application entry.
    return code(progIdKey.copyTree(QStringLiteral("shell"), shell));
}

int CFileAssociationUtility::UnregisterApplication(const QString& programFileName)
{
    if (programFileName.isEmpty())
        return kMissingArgument;
    int result = kSuccess;
    // Both views are tried because RegisterApplication may have written to either. The result is
    // that of the last "Applications" key that could be opened, and success when neither could.
    for (ClassesRoot root : {ClassesRoot::Merged, ClassesRoot::User}) {
        RegKey applications;
        if (openIn(root, QStringLiteral("Applications"), applications) == RegResult::Success)
            result = code(applications.deleteTree(programFileName));
    }
    return result;
}

unsigned CFileAssociationUtility::GetAssociationState(const QString& extension, const QString& progId,
                                                      const QString& applicationName)
{
    // A key that is missing or can't be opened leaves its bits clear. An extension bound to the
    // ProgID in both class views and nowhere else gives 4 | 2 = 6.
    unsigned state = 0;
    RegKey key;
    if (openIn(ClassesRoot::Merged, extension, key) == RegResult::Success && ValueMatches(key, QString(), progId))
        state |= kClassesRoot;
    if (openIn(ClassesRoot::User, extension, key) == RegResult::Success && ValueMatches(key, QString(), progId))
        state |= kUserClasses;
    if (RegKey::open(RegHive::CurrentUser, kFileExts + u'\\' + extension, key) == RegResult::Success) {
        if (ValueMatches(key, QStringLiteral("ProgID"), progId))
            state |= kFileExtsProgId;
        if (ValueMatches(key, QStringLiteral("Application"), applicationName))
            state |= kFileExtsApp;
    }
    return state;
}

int CFileAssociationUtility::Associate(const QString& extension, const QString& progId,
                                       const QString& applicationName, const QString& backupName,
                                       unsigned methods)
{
    // One of the two names is enough here, but the class methods refuse an empty progId
    // themselves, so an application name alone is of use just for kFileExtsApp.
    if (extension.isEmpty() || (progId.isEmpty() && applicationName.isEmpty()))
        return kMissingArgument;
    int result = kSuccess;
    if (methods & kUserClasses)
        result = AssociateExtension(ClassesRoot::User, progId, extension, backupName);
    if (methods & kClassesRoot)
        result = AssociateExtension(ClassesRoot::Merged, progId, extension, backupName);
    if (methods & kFileExtsProgId)
        result = SetFileExts(extension, QStringLiteral("ProgID"), progId, backupName);
    if (methods & kFileExtsApp)
        result = SetFileExts(extension, QStringLiteral("Application"), applicationName, backupName);
    return result;
}

int CFileAssociationUtility::Unassociate(const QString& extension, const QString& progId,
                                         const QString& applicationName, const QString& backupName,
                                         unsigned methods)
{
    if (extension.isEmpty() || (progId.isEmpty() && applicationName.isEmpty()))
        return kMissingArgument;
    int result = kSuccess;
    if (methods & kUserClasses) {
        result = UnassociateExtension(ClassesRoot::User, progId, extension, backupName);
        // The default is empty when no backup was restored, and then the whole extension key goes,
        // with its subkeys. A restored or foreign binding is not empty and keeps the key. The
        // result of the deletion is not reported.
        if (IsValueEmpty(ClassesRoot::User, extension, QString()))
            DeleteKey(ClassesRoot::User, extension);
    }
    if (methods & kClassesRoot)
        result = UnassociateExtension(ClassesRoot::Merged, progId, extension, backupName);
    // Only values of ours go: a value restored earlier, or set by someone else, stays.
    const unsigned ours = GetAssociationState(extension, progId, applicationName);
    // The mask is narrowed to the values that match at this moment. With methods 24 and just
    // "ProgID" matching, 24 & 8 leaves bit 8, so "Application" is not touched.
    if (methods & ours & kFileExtsProgId)
        result = RestoreFileExts(extension, QStringLiteral("ProgID"), backupName);
    if (methods & ours & kFileExtsApp)
        result = RestoreFileExts(extension, QStringLiteral("Application"), backupName);
    return result;
}
