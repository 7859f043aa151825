// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/DeviceChooserDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lets the user pick one connected phone from a list that can be refilled while the dialog is
// open. setPhones rebuilds the list and chosenDevice reads the choice back from the current item,
// so no second copy of it has to be kept in step. Each item carries its device id under this role,
// since the visible text is translated and meant only for reading.
constexpr int kDeviceIdRole = Qt::UserRole;

} // namespace

DeviceChooserDlg::DeviceChooserDlg(SupportTest isSupported, bool hideUnsupported, QWidget* parent)
    : QDialog(parent), m_isSupported(std::move(isSupported)), m_hideUnsupported(hideUnsupported),
      m_prompt(new QLabel(this)), m_list(new QListWidget(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(tr("Select Phone"));
    m_prompt->setWordWrap(true);
    m_list->setMinimumSize(320, 140);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_list);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::currentItemChanged, this, [this] { updateState(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        // A double click must not accept what the OK button would refuse.
        if (!chosenDevice().isEmpty())
            accept();
    });
    updateState();
}

void DeviceChooserDlg::setPhones(const std::vector<phonefolders::ConnectedPhone>& phones,
                                 const QString& current)
{
    // Read before the list is cleared, which loses the current item. What the user has picked in
    // the dialog wins over `current`.
    const QString keep = chosenDevice().isEmpty() ? current : chosenDevice();
    m_list->clear();
    for (const phonefolders::ConnectedPhone& phone : phones) {
        const bool supported = m_isSupported(phone.model);
        if (!supported && m_hideUnsupported)
            continue;
        const QString text = supported ? tr("%1 (%2)").arg(phone.model, phone.deviceId)
                                       : tr("%1 (%2) - not supported").arg(phone.model, phone.deviceId);
        auto* item = new QListWidgetItem(text, m_list);
        item->setData(kDeviceIdRole, phone.deviceId);
        // The enabled flag doubles as the mark of a supported phone: choose and chosenDevice both
        // test it.
        if (!supported)
            item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    }
    // When the kept phone is gone or unusable, the first enabled row is taken; without one there
    // is no choice.
    if (!choose(keep)) {
        for (int row = 0; row < m_list->count(); ++row) {
            if (m_list->item(row)->flags() & Qt::ItemIsEnabled) {
                m_list->setCurrentRow(row);
                break;
            }
        }
    }
    // Called directly because the current item may not change, for instance when only unsupported
    // phones were added, while the prompt depends on the row count.
    updateState();
}

QString DeviceChooserDlg::chosenDevice() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item && (item->flags() & Qt::ItemIsEnabled) ? item->data(kDeviceIdRole).toString() : QString();
}

// False when the phone is not listed or is disabled, leaving the current item alone.
bool DeviceChooserDlg::choose(const QString& deviceId)
{
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        if (item->data(kDeviceIdRole).toString() == deviceId && (item->flags() & Qt::ItemIsEnabled)) {
            m_list->setCurrentItem(item);
            return true;
        }
    }
    return false;
}

void DeviceChooserDlg::updateState()
{
    m_prompt->setText(m_list->count() == 0
                          ? tr("No phone is connected. Connect your phone; it appears here when it is ready.")
                          : tr("Choose the phone to use:"));
    // Keeps the dialog from being accepted through OK without a usable phone.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!chosenDevice().isEmpty());
}
