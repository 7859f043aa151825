// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// What the installer keeps in the registry:
//   HKEY_LOCAL_MACHINE "SOFTWARE\<Manufacturer>\Installer\<ProductGUID>", value "LangID"
//     (REG_DWORD): the UI language of the main package's install, read for maintenance;
//   HKEY_LOCAL_MACHINE "SOFTWARE\<Manufacturer>\Installer", value "UpdateKey" (REG_SZ): the PEM
//     public key that a downloaded update must be signed with, in place of the shipped one;
//     only an administrator can set it;
//   HKEY_CURRENT_USER "Software\Microsoft\Windows\CurrentVersion\RunOnce": one REG_SZ value
//     per autostart program while a restart is pending.
// A manufacturer or product that is empty or holds a "\" names no key: nothing is written,
// read or deleted for it, so that no call can reach above the manufacturer's key.
class InstallRegistry {
public:
    explicit InstallRegistry(QString manufacturer);

    bool StoreLanguageId(const QString& productGuid, std::uint32_t lcid) const;
    // The stored LCID; -1 when there is none.
    std::int64_t ReadLanguageId(const QString& productGuid) const;
    // The "UpdateKey" setting; empty when it is not set.
    QByteArray ReadUpdateKey() const;
    // Deletes the product's key, then the "Installer" and the manufacturer's key when they are
    // left empty. True when the product's key was deleted.
    bool DeleteProductKey(const QString& productGuid) const;
    // A value named after the program's file name; its data the quoted path, then a blank and
    // the arguments when there are any.
    static bool RegisterRunOnce(const QString& path, const QString& arguments);
    // Takes the machine's "Path" (HKEY_LOCAL_MACHINE "System\CurrentControlSet\Control\Session
    // Manager\Environment") into this process's PATH, with $VAR and ${VAR} references expanded.
    // Nothing when the value is missing or empty.
    static void RefreshPath();

    static constexpr char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
    static constexpr char kEnvironmentKey[] = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";

private:
    bool isUsable(const QString& productGuid) const;
    QString installerKey() const;

    QString m_manufacturer;
};
