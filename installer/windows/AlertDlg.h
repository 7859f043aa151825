// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/SkinDialog.h"

#include <QRect>
#include <QString>

// The installer's skinned message box: a text, a title, the warning icon and the answer
// buttons of a message-box type, of which only the low four bits count:
//
//   | type | buttons (control id)                      |
//   |------|-------------------------------------------|
//   | 0    | OK (1)                                    |
//   | 1    | OK (6), Cancel (2)                        |
//   | 2    | Abort (3), Retry (4), Continue (5)        |
//   | 3    | Yes (6), No (7), Cancel (2)               |
//   | 4    | Yes (6), No (7)                           |
//   | 5    | Retry (4), Cancel (2)                     |
//   | 6    | Cancel (2), Retry (10), Continue (11)     |
//   | 7-15 | none                                      |
//
// Besides the answers, Close (103), Enter (1) and Esc (2) end the dialog. A page keeps one
// object for all its alerts. UI thread only.
class CAlertDlg : public SkinDialog {
public:
    static constexpr int kTextLeft = 78;
    static constexpr int kTextRight = 339;
    static constexpr int kTextTop = 51;

    CAlertDlg();
    ~CAlertDlg() override;

    // Runs the alert over `parent` (may be null) and returns the id of the command that
    // ended it; the result of the previous use (2 at first) when no window can be created.
    int DoModal(QWidget* parent, const QString& text, const QString& title, int type);

    bool WindowProc(QEvent* event) override;

private:
    void createButtons();
    void paint();

    QString m_text;
    int m_type = 0;
    QRect m_textRect;
    CSkinImage* m_warningIcon = nullptr;
};
