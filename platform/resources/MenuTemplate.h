// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// A menu resource: items with command ids, separators and pop-ups holding further items. Texts
// keep their '&' mnemonic and a tab before the shortcut shown, e.g. "&New\tCtrl+N".
struct MenuItem {
    enum class Kind { Command, Separator, Popup } kind = Kind::Command;
    int id = 0; // commands only
    QString text;
    std::vector<MenuItem> children; // pop-ups only

    bool operator==(const MenuItem&) const = default;
};

struct MenuTemplate {
    std::vector<MenuItem> items;

    bool operator==(const MenuTemplate&) const = default;

    QByteArray encode() const;
    // nullopt for bytes that are not a whole menu.
    static std::optional<MenuTemplate> decode(const QByteArray& bytes);

    // Limits against damaged files: no menu of ours comes near them.
    static constexpr std::uint32_t kMaxItems = 4096;
    static constexpr int kMaxDepth = 8;
};

// An accelerator resource: key sequences (in QKeySequence's portable text, "Ctrl+N") and the
// command each one issues.
struct AcceleratorTable {
    struct Entry {
        QString keys;
        int id = 0;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;

    bool operator==(const AcceleratorTable&) const = default;

    QByteArray encode() const;
    static std::optional<AcceleratorTable> decode(const QByteArray& bytes);

    static constexpr std::uint32_t kMaxEntries = 4096;
};
