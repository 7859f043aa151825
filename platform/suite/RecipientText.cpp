// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/suite/RecipientText.h"

#include <QRegularExpression>

namespace recipients {

namespace {

// The digits that a phone number may have: short codes have 3, E.164 allows 15; a few more
// leave room for extensions.
constexpr int kMinDigits = 3;
constexpr int kMaxDigits = 20;

} // namespace

QStringList split(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    QStringList addresses;
    for (const QString& piece : text.split(separators)) {
        const QString address = piece.trimmed();
        if (!address.isEmpty())
            addresses << address;
    }
    return addresses;
}

AddressKind classify(const QString& text)
{
    const QString address = text.trimmed();
    static const QRegularExpression phone(QStringLiteral("^\\+?[0-9 ().-]+$"));
    if (phone.match(address).hasMatch()) {
        const auto digits = std::count_if(address.begin(), address.end(), [](QChar c) { return c.isDigit(); });
        return digits >= kMinDigits && digits <= kMaxDigits ? AddressKind::PhoneNumber : AddressKind::Invalid;
    }
    // One "@", no blanks or separators, and a domain of dot-separated labels with a dot in it.
    static const QRegularExpression email(
        QStringLiteral("^[^@\\s;,]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
    if (email.match(address).hasMatch() && !address.startsWith(u'.') && !address.contains(QStringLiteral("..")))
        return AddressKind::Email;
    return AddressKind::Invalid;
}

QString joinTerminated(const QStringList& addresses)
{
    QString text;
    for (const QString& address : addresses)
        text += address + u';';
    return text;
}

} // namespace recipients
