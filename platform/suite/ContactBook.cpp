// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/ContactBook.h"

#include <QFile>
#include <QStandardPaths>

// Locates, reads and searches the user's contacts file. load parses it into a list in memory and
// search scans that list, so later edits to the file show only after another load.
QString ContactBook::defaultPath()
{
    const QString path = qEnvironmentVariable("ZINTRO_CONTACTS");
    if (!path.isEmpty())
        return path;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/zintro/contacts");
}

ContactBook ContactBook::load(const QString& path)
{
    ContactBook book;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return book;
    const QString text = QString::fromUtf8(file.read(kMaxFileBytes));
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            continue;
        // Only the first tab divides the line; trimming also removes the carriage return of a
        // Windows line end. An empty name is kept.
        Contact contact{line.left(tab).trimmed(), line.mid(tab + 1).trimmed()};
        if (!contact.address.isEmpty())
            book.m_contacts.push_back(std::move(contact));
    }
    return book;
}

std::vector<ContactBook::Contact> ContactBook::search(const QString& text, int limit) const
{
    std::vector<Contact> found;
    for (const Contact& contact : m_contacts) {
        // Tested before adding, so a limit of 0 or less finds nothing.
        if (int(found.size()) >= limit)
            break;
        // An empty `text` matches every contact.
        if (contact.name.contains(text, Qt::CaseInsensitive) || contact.address.contains(text, Qt::CaseInsensitive))
            found.push_back(contact);
    }
    return found;
}
