// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "composer/dialogs/SkinnedDialog.h"

#include <QStringList>

class QListWidget;

// Chooses which of the offered attachments to export: all are selected at first, OK needs one.
class CAttachmentDlg : public SkinnedDialog {
public:
    CAttachmentDlg(const DialogContext& context, QWidget* parent);

    // Before showing: offers `name` after the names offered so far.
    void AddName(const QString& name);
    // After OK: the selected names, in list order, whole.
    const QStringList& results() const { return m_results; }

    QListWidget* list() const;
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList m_names;
    QStringList m_results;
};
