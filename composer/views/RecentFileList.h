// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class AppProfile;

// The most recently opened or saved message files, newest first, kept in the profile's
// "Recent File List" section as "File1", "File2", ... UI thread only.
class RecentFileList {
public:
    static constexpr int kSize = 4;

    // The list as the profile holds it; nothing without a profile.
    RecentFileList(const AppProfile* profile, int size = kSize);

    // Puts `path` first (once, compared as the same file) and writes the list.
    void add(const QString& path);
    // Drops entry `index`, for a file that could not be opened.
    void remove(int index);
    const QStringList& files() const { return m_files; }
    // The menu text of entry `index`: "&1 name" with the file name.
    static QString menuText(int index, const QString& path);

private:
    void write() const;

    const AppProfile* m_profile;
    int m_size;
    QStringList m_files;
};
