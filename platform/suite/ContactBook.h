// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

// The user's contacts, read from a text file of lines "name<TAB>address" ('#' starts a comment
// line): the file that ZINTRO_CONTACTS names, else $XDG_DATA_HOME/zintro/contacts.
class ContactBook {
public:
    struct Contact {
        QString name;
        QString address;
    };

    // At most this many bytes of the file are read: a contacts file is small, and a wrong one
    // must not fill the memory.
    static constexpr qint64 kMaxFileBytes = 1 << 20;

    static QString defaultPath();
    // The contacts of `path`; none when it cannot be read. Lines without a tab or an address are
    // skipped.
    static ContactBook load(const QString& path);

    // Contacts whose name or address holds `text` (case-insensitive), in file order, at most
    // `limit`.
    std::vector<Contact> search(const QString& text, int limit) const;
    const std::vector<Contact>& contacts() const { return m_contacts; }

private:
    std::vector<Contact> m_contacts;
};
