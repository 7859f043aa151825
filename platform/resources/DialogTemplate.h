// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// A dialog template: the dialog's caption, font and size and its controls, all positions in
// dialog units (a quarter of the font's average character width across, an eighth of its height
// down). Builders turn it into a window; the template itself knows nothing of widgets.
struct DialogControl {
    int id = 0;
    QString className; // "BUTTON", "STATIC", "EDIT", "LISTBOX", "COMBOBOX", ... or a custom name
    QString text;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::uint32_t style = 0;

    bool operator==(const DialogControl&) const = default;
};

struct DialogTemplate {
    QString caption;
    QString fontName;
    int fontPointSize = 8;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::uint32_t style = 0;
    bool rightToLeft = false;
    std::vector<DialogControl> controls;

    bool operator==(const DialogTemplate&) const = default;

    const DialogControl* control(int id) const;

    // The same dialog laid out right to left: every control reflected across the dialog's width.
    DialogTemplate mirrored() const;

    QByteArray encode() const;
    // nullopt for bytes that are not a whole template.
    static std::optional<DialogTemplate> decode(const QByteArray& bytes);

    // No real dialog has more; a larger count in a file is damage.
    static constexpr std::uint32_t kMaxControls = 1024;
};
