// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/phones/PhoneFolders.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QListWidget;

// The list of connected phones in which the user picks the one to use. Phones of unsupported
// models are shown greyed out and cannot be picked.
class DeviceChooserDlg : public QDialog {
    Q_OBJECT
public:
    using SupportTest = std::function<bool(const QString& model)>;

    DeviceChooserDlg(SupportTest isSupported, bool hideUnsupported, QWidget* parent = nullptr);

    // Replaces the list, keeping the chosen phone when it is still there.
    void setPhones(const std::vector<phonefolders::ConnectedPhone>& phones, const QString& current);
    // The chosen phone's device id; empty when none is chosen.
    QString chosenDevice() const;
    // Chooses the phone as a click would; false when it is not in the list or cannot be chosen.
    bool choose(const QString& deviceId);

private:
    void updateState();

    SupportTest m_isSupported;
    bool m_hideUnsupported;
    QLabel* m_prompt;
    QListWidget* m_list;
    QDialogButtonBox* m_buttons;
};
