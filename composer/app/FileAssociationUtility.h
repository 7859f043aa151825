// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/registry/Registry.h"

#include <QString>

// Where a class key lies: the merged HKEY_CLASSES_ROOT or the user's own "Software\Classes".
enum class ClassesRoot { Merged, User };

// Registry work of the shell registration: ProgIDs, verbs, extension bindings with a backup of
// the binding they replace, and the "Applications" entry. Stateless; each operation opens and
// closes its keys and answers a Win32 error code (0 success; kMissingArgument when a required
// argument is missing or empty).
class CFileAssociationUtility {
public:
    static constexpr int kSuccess = 0;
    static constexpr int kMissingArgument = 234;

    // Binding methods, each one bit; the same bits form the association state.
    enum Method : unsigned {
        kUserClasses = 2,     // HKCU\Software\Classes\<ext> default
        kClassesRoot = 4,     // HKCR\<ext> default
        kFileExtsProgId = 8,  // Explorer FileExts\<ext> "ProgID"
        kFileExtsApp = 16,    // Explorer FileExts\<ext> "Application"
        kAllMethods = kUserClasses | kClassesRoot | kFileExtsProgId | kFileExtsApp,
    };

    // Default and "FriendlyTypeName" = description, DefaultIcon default = icon (each when given).
    static int RegisterProgID(const QString& progId, const QString& description, const QString& icon,
                              ClassesRoot root);
    static int CreateShellKey(const QString& progId, ClassesRoot root, RegKey& shellKey);
    static int RegisterVerb(const RegKey& shellKey, const QString& verb, const QString& displayName,
                            const QString& command);
    static int SetDefaultValue(const RegKey& key, const QString& text);
    static int DeleteKey(ClassesRoot root, const QString& subkey);

    static int AssociateExtension(ClassesRoot root, const QString& progId, const QString& extension,
                                  const QString& backupName);
    static int UnassociateExtension(ClassesRoot root, const QString& progId, const QString& extension,
                                    const QString& backupName);
    static int SetFileExts(const QString& extension, const QString& valueName, const QString& value,
                           const QString& backupName);
    static int RestoreFileExts(const QString& extension, const QString& valueName, const QString& backupName);

    static bool ValueMatches(const RegKey& key, const QString& valueName, const QString& text);
    // Whether the value exists and is empty.
    static bool IsValueEmpty(ClassesRoot root, const QString& subkey, const QString& valueName);
    static bool KeyExists(ClassesRoot root, const QString& subkey);
    static int OpenClassesRootKey(const QString& subkey, RegKey& key);
    static int OpenUserClassesKey(RegKey& key);

    // "Applications\<file name>\shell" in HKCR (HKCU classes when that fails), filled with a copy
    // of the ProgID key's "shell".
    static int RegisterApplication(const QString& programFileName, const RegKey& progIdKey);
    static int UnregisterApplication(const QString& programFileName);

    static unsigned GetAssociationState(const QString& extension, const QString& progId,
                                        const QString& applicationName);
    // Applies each method of the mask; answers the result of the last one applied.
    static int Associate(const QString& extension, const QString& progId, const QString& applicationName,
                         const QString& backupName, unsigned methods);
    static int Unassociate(const QString& extension, const QString& progId, const QString& applicationName,
                           const QString& backupName, unsigned methods);
};
