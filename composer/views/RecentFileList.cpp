// SPDX-License-Identifier: GPL-3.0-or-later
#include "composer/views/RecentFileList.h"

#include "platform/registry/Profile.h"

#include <QFileInfo>

namespace {

// Keeps the recent files in memory and mirrors them to numbered profile entries. The constructor
// reads the entries in order, and a change through add or remove rewrites the slots, so both sides
// agree. Without a profile the list starts empty and still works, but is not stored.
const QString kSection = QStringLiteral("Recent File List");

QString entryName(int index)
{
    return QStringLiteral("File") + QString::number(index + 1);
}

} // namespace

RecentFileList::RecentFileList(const AppProfile* profile, int size) : m_profile(profile), m_size(size)
{
    if (!m_profile)
        return;
    for (int i = 0; i < m_size; ++i) {
        // Blank and repeated entries are skipped, so the list closes up: with only File1 and File3
        // filled, they load as entries 0 and 1.
        const QString path = m_profile->getString(kSection, entryName(i));
        if (!path.isEmpty() && !m_files.contains(path))
            m_files << path;
    }
}

void RecentFileList::add(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString canonical = QFileInfo(path).absoluteFilePath();
    // Dropping the old entry before prepending moves a reopened file to the front instead of
    // listing it twice.
    m_files.removeIf([&](const QString& file) { return QFileInfo(file).absoluteFilePath() == canonical; });
    m_files.prepend(canonical);
    while (m_files.size() > m_size)
        m_files.removeLast();
    write();
}

void RecentFileList::remove(int index)
{
    if (index < 0 || index >= m_files.size())
        return;
    m_files.removeAt(index);
    write();
}

QString RecentFileList::menuText(int index, const QString& path)
{
    // An "&" in the name would become a mnemonic.
    const QString name = QFileInfo(path).fileName().replace(u'&', QStringLiteral("&&"));
    // Index 0 with "a&b.mms" gives "&1 a&&b.mms".
    return u'&' + QString::number(index + 1) + u' ' + name;
}

void RecentFileList::write() const
{
    if (!m_profile)
        return;
    // Slots past the end are written empty, so a shortened list leaves no stale entry behind; the
    // constructor skips them.
    for (int i = 0; i < m_size; ++i)
        m_profile->writeString(kSection, entryName(i), i < m_files.size() ? m_files[i] : QString());
}
