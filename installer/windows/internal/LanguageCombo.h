// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/Window.h"

#include <QString>

#include <cstdint>

namespace windows {

// The drop-down list of the language dialog, a system combo box. Each change of the selection
// is reported to the parent as wm::Command with MakeWParam(control id, kSelectionChanged).
class LanguageCombo : public CWindow {
public:
    static constexpr int kSelectionChanged = 1;

    // Creates the window in `parent` at once; `parent` must have its window.
    LanguageCombo(CWindow* parent, int controlId);

    bool WindowProc(QEvent* event) override; // never reached: the window is a system combo box

    void AddItem(const QString& text, std::uint32_t data);
    // Selects an item and reports it, even when it was selected already.
    void Select(int index);
    int FindData(std::uint32_t data) const;
    int GetCurSel() const;
    QString GetItemText(int index) const;
    std::uint32_t GetItemData(int index) const;

private:
    void notifyParent();
    int m_controlId;
};

} // namespace windows
