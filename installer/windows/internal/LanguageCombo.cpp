// SPDX-License-Identifier: GPL-3.0-or-later
#include "installer/windows/internal/LanguageCombo.h"

#include "installer/windows/WindowMessage.h"

#include <QComboBox>

namespace windows {

namespace {

// Wraps a combo box as a window object and reports selections to its parent. The constructor
// creates the box, and later calls fetch it again through GetHandle, so they stay harmless without
// a window: queries answer -1, 0 or an empty text, and changes do nothing. A choice by the user
// and one made through Select both end in notifyParent.
QComboBox* comboOf(QWidget* window)
{
    return qobject_cast<QComboBox*>(window);
}

} // namespace

LanguageCombo::LanguageCombo(CWindow* parent, int controlId)
    : m_controlId(controlId)
{
    QWidget* parentWindow = parent ? parent->GetHandle() : nullptr;
    if (!parentWindow)
        return;
    auto* combo = new QComboBox(parentWindow);
    combo->setFocusPolicy(Qt::StrongFocus);
    AttachSystemWindow(combo, controlId);
    // Qt emits activated only for a choice by the user, even of the item already current. The
    // combo is the context object, so the connection ends with it.
    QObject::connect(combo, &QComboBox::activated, combo, [this] { notifyParent(); });
    combo->show();
}

bool LanguageCombo::WindowProc(QEvent*)
{
    return false;
}

void LanguageCombo::notifyParent()
{
    if (GetHandle())
        SendWindowMessage(GetHandle()->parentWidget(), wm::Command, MakeWParam(m_controlId, kSelectionChanged));
}

void LanguageCombo::AddItem(const QString& text, std::uint32_t data)
{
    // The value is stored as a 32-bit unsigned variant, and FindData wraps its argument the same
    // way so that the two compare equal.
    if (QComboBox* combo = comboOf(GetHandle()))
        combo->addItem(text, QVariant::fromValue(data));
}

void LanguageCombo::Select(int index)
{
    QComboBox* combo = comboOf(GetHandle());
    if (!combo || index < 0 || index >= combo->count())
        return;
    combo->setCurrentIndex(index);
    // setCurrentIndex does not raise activated, so the report has to be made here.
    notifyParent();
}

int LanguageCombo::FindData(std::uint32_t data) const
{
    const QComboBox* combo = comboOf(GetHandle());
    return combo ? combo->findData(QVariant::fromValue(data)) : -1;
}

int LanguageCombo::GetCurSel() const
{
    const QComboBox* combo = comboOf(GetHandle());
    return combo ? combo->currentIndex() : -1;
}

QString LanguageCombo::GetItemText(int index) const
{
    const QComboBox* combo = comboOf(GetHandle());
    return combo ? combo->itemText(index) : QString();
}

std::uint32_t LanguageCombo::GetItemData(int index) const
{
    const QComboBox* combo = comboOf(GetHandle());
    // An index out of range yields an invalid variant and so 0, which looks the same as a stored
    // 0.
    return combo ? combo->itemData(index).value<std::uint32_t>() : 0;
}

} // namespace windows
