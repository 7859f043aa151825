// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The composer's registration with the desktop shell (.mms association, ProgID and verbs),
// as start-up, "/INSTALL" and "/UNINSTALL" use it.
class ShellRegistration {
public:
    virtual ~ShellRegistration() = default;

    // The ProgID and its verbs; unless forced, nothing when the ProgID exists.
    virtual void registerShellVerbs(bool force) = 0;
    // The ProgID and verbs, then the binding of ".mms".
    virtual void registerFileAssociation(bool force) = 0;
    // Removes the binding (restoring the one it replaced), the ProgID and the application entry.
    virtual void removeRegistration() = 0;
    // Whether ".mms" is bound to the composer.
    virtual bool isFileAssociated() const = 0;
    // Binds ".mms" to the composer, or removes that binding; the Win32 code, 0 for success.
    virtual int changeFileAssociation(bool associate) = 0;
    // Brings the desktop's own association in line with the binding.
    virtual void notifyShell() = 0;
};
