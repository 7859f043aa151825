// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/dialogs/SkinnedDialog.h"

#include <QFont>

class QListWidget;
class QListWidgetItem;

// Chooses the message content class, from the minimum class up, showing each class's limits,
// and whether it is the default for new messages (stored on OK or a double click only).
class CMessageClassDlg : public SkinnedDialog {
public:
    static constexpr std::int32_t kNoClass = 65535;
    static constexpr std::int32_t kLastClass = 4;

    CMessageClassDlg(const DialogContext& context, QWidget* parent);

    // Before showing: the current class (kNoClass: none) and the smallest class to offer.
    void SetMessageClass(std::int32_t contentClass) { m_class = contentClass; }
    void SetMinimumClass(std::int32_t contentClass) { m_minimum = contentClass; }
    // After OK: the chosen class.
    std::int32_t GetMessageClass() const { return m_class; }

    QListWidget* list() const;
    const QString& details() const { return m_details; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fillClassList();
    void describe(const QListWidgetItem& chosen);
    void storeDefault() const;
    QRect detailsArea() const;

    std::int32_t m_class = kNoClass;
    std::int32_t m_minimum = 0;
    bool m_filled = false;
    QString m_title;
    QString m_details;
    QString m_note;
    QFont m_normal;
    QFont m_bold;
};
