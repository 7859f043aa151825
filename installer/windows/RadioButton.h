// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/SkinButton.h"

// The radio button of the licence page: a skinned button that stays in the normal state and
// enabled whatever is asked of it, showing the checked or unchecked images. Its label is
// painted by the page, not by the button.
class CRadioButton : public CSkinButton {
public:
    CRadioButton(CWindow* parent, int controlId);

    // Creates the window checked and sized to the checked image (18 x 18 in the shipped skin).
    bool Create() override;
    void SetState(int state) override; // does nothing
    void Paint(const DrawItem& drawItem) override;

    void Check();
    void Uncheck();
    bool IsCheckedRadio() const { return m_checked; }

private:
    void applyImageSet();

    bool m_checked = false;
};
