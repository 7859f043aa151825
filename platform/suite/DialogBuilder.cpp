// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/DialogBuilder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

namespace {

// Turns a parsed dialog template into live Qt widgets and finds them again by control id. The
// build step applies caption, font and direction first, then sizes the dialog and places each
// control, because dialog units are measured with the font the dialog ends up with. Widgets become
// direct children of the dialog and carry their id in a dynamic property, which is the only link
// between template and widget. Lookup searches those children for the id, and setting a text goes
// through the same lookup. Nothing is stored outside the dialog, so lookups find controls only
// after it has been built.
constexpr char kIdProperty[] = "controlId";

// Button kinds by the low nibble of the style.
constexpr std::uint32_t kButtonKindMask = 0xF;
constexpr std::uint32_t kCheckBox = 0x2;
constexpr std::uint32_t kAutoCheckBox = 0x3;
constexpr std::uint32_t kRadioButton = 0x4;
constexpr std::uint32_t kGroupBox = 0x7;
constexpr std::uint32_t kAutoRadioButton = 0x9;
// A single bit of an EDIT style. It has the same value as kRadioButton, so it means multi-line
// only once the class is known to be EDIT.
constexpr std::uint32_t kMultiLineEdit = 0x4;

QWidget* makeControl(const DialogControl& c, QDialog& dialog)
{
    const QString cls = c.className.toUpper();
    if (cls == u"BUTTON") {
        // The kinds are numbers, not flags, so they are compared whole after masking: a style
        // ending in 0x9 is an auto radio button, although it also has bit 0x1 set.
        const std::uint32_t kind = c.style & kButtonKindMask;
        if (kind == kCheckBox || kind == kAutoCheckBox)
            return new QCheckBox(c.text, &dialog);
        if (kind == kRadioButton || kind == kAutoRadioButton)
            return new QRadioButton(c.text, &dialog);
        if (kind == kGroupBox)
            return new QGroupBox(c.text, &dialog);
        auto* button = new QPushButton(c.text, &dialog);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of them unasked.
        button->setAutoDefault(false);
        return button;
    }
    if (cls == u"STATIC") {
        auto* label = new QLabel(c.text, &dialog);
        label->setWordWrap(true);
        // QLabel centres its text vertically by default; a short text in a tall control would sit
        // in the middle. AlignLeading follows the layout direction.
        label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        return label;
    }
    if (cls == u"EDIT") {
        if (c.style & kMultiLineEdit) {
            auto* edit = new QPlainTextEdit(&dialog);
            edit->setPlainText(c.text);
            return edit;
        }
        return new QLineEdit(c.text, &dialog);
    }
    if (cls == u"LISTBOX")
        return new QListWidget(&dialog);
    if (cls == u"SYSLISTVIEW32") {
        auto* list = new QListWidget(&dialog);
        // LVS_TYPEMASK 0x3: 0 large icons, 1 report (one column, as a plain list here).
        if ((c.style & 0x3) == 0) {
            list->setViewMode(QListView::IconMode);
            // Icon mode lets the user drag items about by default; Static pins them, and Adjust
            // lays them out again when the view is resized.
            list->setMovement(QListView::Static);
            list->setResizeMode(QListView::Adjust);
            list->setWordWrap(true);
        }
        return list;
    }
    if (cls == u"COMBOBOX")
        return new QComboBox(&dialog);
    if (cls == u"MSCTLS_PROGRESS32")
        return new QProgressBar(&dialog);
    if (cls == u"MSCTLS_UPDOWN32")
        return new QSpinBox(&dialog);
    if (cls == u"MSCTLS_TRACKBAR32")
        return new QSlider(Qt::Horizontal, &dialog);
    // An unknown class still gets a widget, so its id and rectangle stay available through
    // control().
    return new QWidget(&dialog);
}

} // namespace

QRect DialogBuilder::toPixels(const QFont& font, int x, int y, int width, int height)
{
    const QFontMetrics metrics(font);
    const int baseX = std::max(1, metrics.averageCharWidth());
    const int baseY = std::max(1, metrics.height());
    // Multiplying before dividing keeps the precision: with an average width of 6, x = 7 gives 42
    // / 4 = 10, while 6 / 4 first would give 7.
    return {x * baseX / 4, y * baseY / 8, width * baseX / 4, height * baseY / 8};
}

void DialogBuilder::build(const DialogTemplate& t, QDialog& dialog)
{
    if (!t.caption.isEmpty())
        dialog.setWindowTitle(t.caption);
    if (!t.fontName.isEmpty()) {
        QFont font = dialog.font();
        font.setFamily(t.fontName);
        font.setPointSize(t.fontPointSize);
        dialog.setFont(font);
    }
    dialog.setLayoutDirection(t.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // Read back after setFont, so the units are measured in the font that the child controls
    // inherit.
    const QFont font = dialog.font();
    dialog.resize(toPixels(font, 0, 0, t.width, t.height).size());
    for (const DialogControl& c : t.controls) {
        QWidget* widget = makeControl(c, dialog);
        widget->setProperty(kIdProperty, c.id);
        // The template is already mirrored for right-to-left; keep its positions as they are.
        widget->setGeometry(toPixels(font, c.x, c.y, c.width, c.height));
    }
}

QWidget* DialogBuilder::control(const QWidget& dialog, int id)
{
    // Only direct children are searched, which leaves out the inner widgets of composite controls,
    // such as a spin box's edit field. An untagged child reads as 0 through toInt, so isValid
    // keeps it from matching id 0. With duplicate ids the first child found wins.
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->property(kIdProperty).toInt() == id && child->property(kIdProperty).isValid())
            return child;
    return nullptr;
}

void DialogBuilder::setText(const QWidget& dialog, int id, const QString& text)
{
    // A missing control gives null, which every qobject_cast passes on, so no branch runs.
    // QAbstractButton covers push buttons, check boxes and radio buttons; a group box is not one
    // and needs its own branch.
    QWidget* widget = control(dialog, id);
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
}
