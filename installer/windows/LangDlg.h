// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/windows/SkinDialog.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>

class CConfiguration;

class KComboBox;

// The language choice of start-up: a prompt, a list of the configured languages and OK and
// Cancel. The list starts at the current language (the first one when that is not offered),
// so a choice exists even when the user changes nothing. UI thread only.
class CLangDlg : public SkinDialog {
public:
    static constexpr int kComboId = 0xABBA;

    // `configuration` (may be null: an empty list) must outlive the dialog.
    CLangDlg(const CConfiguration* configuration, std::uint32_t currentLcid, bool useSystemFont);
    ~CLangDlg() override;

    // 1 for OK or Enter, 2 for Cancel or Esc, 103 for Close; 2 when no window can be created.
    int DoModal(QWidget* parent, const QString& prompt, const QString& title);
    // The language chosen last: its display name and LCID (empty and 0 before any).
    void GetChoice(QString& name, std::uint32_t& lcid) const;

    // The display name of a language from the language file; an unknown LCID as its number.
    static QString GetLanguageName(std::uint32_t lcid);

    bool WindowProc(QEvent* event) override;

private:
    void createControls();
    void onCommand(int id, int code);
    void paint();
    void resized();

    const CConfiguration* m_configuration;
    std::uint32_t m_currentLcid;
    QString m_prompt;
    QRect m_promptRect;
    std::unique_ptr<KComboBox> m_combo;
    QString m_chosenName;
    std::uint32_t m_chosenLcid = 0;
};
