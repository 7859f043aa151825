// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

// The desktop's own association of message files with the composer, after the freedesktop
// specifications: the desktop entry "Zintro.desktop" in $XDG_DATA_HOME/applications with the
// verbs as desktop actions, the MIME type in $XDG_DATA_HOME/mime, and the composer as the MIME
// type's default handler (xdg-mime, in $XDG_CONFIG_HOME/mimeapps.list). The default it replaced
// is kept in the entry itself, so removing the entry gives it back. UI thread only; runs
// xdg-mime and the desktop's cache tools as programs of their own, never through a shell.
class DesktopAssociation {
public:
    static constexpr char kMimeType[] = "application/vnd.wap.mms-message";
    static constexpr char kEntryName[] = "Zintro.desktop";

    struct Verb {
        QString action;      // the desktop action's id: "Edit", "Send", ...
        QString displayName;
        QChar letter;        // the command line's switch letter
    };

    // The first verb is also the entry's own command.
    DesktopAssociation(QString programPath, QString description, std::vector<Verb> verbs);

    // Writes the entry and the MIME type and makes the composer the default. A second install
    // keeps the default that the first one replaced. False when the entry could not be written.
    bool install() const;
    // Gives back the default the composer replaced, while the composer still is the default, and
    // removes the entry and the MIME type. An entry that is not ours is left alone.
    void uninstall() const;
    // install() when `associated`, else uninstall(): the desktop follows the registry.
    void apply(bool associated) const;

    static QString entryPath();
    static QString mimePackagePath();
    // The default handler's desktop entry as xdg-mime reports it; empty for none.
    static QString queryDefault();

private:
    QString entryText(const QString& replacedDefault) const;
    QString execLine(QChar letter) const;

    QString m_programPath;
    QString m_description;
    std::vector<Verb> m_verbs;
};
