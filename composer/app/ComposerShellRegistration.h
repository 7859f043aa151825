// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/app/ShellRegistration.h"

#include <QString>

class RegKey;
class ResourceChain;

// The composer's own registration: the ProgID "<manufacturer>.Zintro.Message" with its icon and
// the verbs Edit, Send, Reply, ReplyAll and Forward, the "Applications" entry, and the binding of
// ".mms" with the previous binding kept under "<manufacturer>.Zintro.Bak". Operations answer the
// Win32 codes of CFileAssociationUtility.
class ComposerShellRegistration : public ShellRegistration {
public:
    static constexpr int kInvalidParameter = 87;

    // `texts` gives the description and the verbs' display names and must outlive this object.
    ComposerShellRegistration(const QString& manufacturer, const QString& programPath, const ResourceChain& texts);

    void registerShellVerbs(bool force) override { RegisterShellVerbs(force); }
    void registerFileAssociation(bool force) override { RegisterFileAssociation(force); }
    void removeRegistration() override;
    bool isFileAssociated() const override { return IsFileAssociated(); }
    int changeFileAssociation(bool associate) override
    {
        return associate ? RegisterFileAssociation(false) : RemoveFileAssociation();
    }
    void notifyShell() override { NotifyShell(); }

    // Unless forced, nothing when the ProgID exists. kInvalidParameter, with nothing written,
    // for a program path that a command line or a key name cannot carry.
    int RegisterShellVerbs(bool force);
    int RegisterFileAssociation(bool force);
    int RemoveFileAssociation();
    void UnregisterProgId();
    bool IsFileAssociated() const;
    // The desktop's own association (DesktopAssociation) follows the binding.
    void NotifyShell() const;
    void CopyShellVerbs(const RegKey& shellKey) const;

private:
    // The command text of the verb with `letter`.
    QString command(QChar letter) const;
    void registerVerbs(const RegKey& shellKey) const;

    QString m_progId;
    QString m_suiteProgId;
    QString m_backupName;
    QString m_programPath;
    QString m_programFileName;
    const ResourceChain& m_texts;
};
