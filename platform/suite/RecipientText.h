// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The text of a recipient field: addresses separated by ";" or ",".
namespace recipients {

enum class AddressKind { Invalid, PhoneNumber, Email };

// The addresses of `text`, trimmed, in order; empty pieces are dropped.
QStringList split(const QString& text);
// Whether `address` (trimmed) is formally a phone number ("+", digits and the separators blank,
// "-", ".", "(" and ")") or an e-mail address.
AddressKind classify(const QString& address);
// `addresses`, each followed by ";", as the recipient control hands them out.
QString joinTerminated(const QStringList& addresses);

} // namespace recipients
