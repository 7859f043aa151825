// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/resources/DialogTemplate.h"

#include <QPoint>
#include <QRect>
#include <QString>

class QDialog;
class QFont;
class QWidget;

// Builds a template's controls into a dialog: positions and sizes from dialog units, the
// dialog's size, caption and right-to-left layout. Each control is a child whose "controlId"
// property holds its id.
//   BUTTON: push button, or check box, radio button or group box by the low style nibble
//   STATIC: label; EDIT: line edit, or multi-line edit with style 0x4; LISTBOX, COMBOBOX,
//   msctls_progress32: list, combo box, progress bar; msctls_updown32: a spin box with its own
//   edit field; msctls_trackbar32: a horizontal slider; SysListView32: list, in large icons
//   unless its view style is report; any other class: an empty placeholder.
class DialogBuilder {
public:
    // Pixel rectangle of a dialog-unit rectangle in `font` (x by a quarter of the average
    // character width, y by an eighth of the height).
    static QRect toPixels(const QFont& font, int x, int y, int width, int height);
    static void build(const DialogTemplate& dialogTemplate, QDialog& dialog);
    // The control with `id`, or null.
    static QWidget* control(const QWidget& dialog, int id);
    // Sets the text of the control `id` (label, button, group box or edit field); nothing for
    // another kind or a missing control.
    static void setText(const QWidget& dialog, int id, const QString& text);
};
