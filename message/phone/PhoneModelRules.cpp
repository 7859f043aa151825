// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/phone/PhoneModelRules.h"

#include "platform/engines/PhoneModelDatabase.h"

#include <QStringList>

namespace {

// Selects a second model list, which is offered whole, without the MPAPI_MSGServer test.
const QString kProductKey = QStringLiteral("ZN");
// The limit of a phone type 1 whose own limit is not known.
constexpr qint64 kDefaultMaxMessageBytes = 102400;

enum PhoneType { kAnySize = 0, kLimitedSize = 1 };

// The separator depends on the text gathered so far, not on the position in the list, so
// successive calls join cleanly: A and B, then C, give "A;B;C". An empty list adds nothing.
void appendModels(QString& models, const QStringList& list)
{
    for (const QString& model : list) {
        if (!models.isEmpty())
            models += QLatin1Char(';');
        models += model;
    }
}

} // namespace

// Empty, non-numeric or overflowing text gives 0. In phoneTakesMessage that makes such a PhoneType
// kAnySize and such an MMSMaxSize the default limit.
int phoneModelNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

// The two lists are fetched independently, so a failure of one leaves the other in the result. A
// model found in both appears twice.
QString supportedPhoneModels(engines::IPhoneModelDatabase& database)
{
    QString supported;
    QStringList all;
    if (engines::succeeded(database.GetModelList(QString(), all))) {
        QStringList offered;
        for (const QString& model : all) {
            QString server;
            if (engines::succeeded(database.GetModelValue(model, QStringLiteral("MPAPI_MSGServer"), server))
                && phoneModelNumber(server) == 1)
                offered << model;
        }
        appendModels(supported, offered);
    }
    QStringList product;
    if (engines::succeeded(database.GetModelList(kProductKey, product)))
        appendModels(supported, product);
    return supported;
}

bool phoneTakesMessage(engines::IPhoneModelDatabase& database, const QString& model, qint64 fileSize)
{
    QString type;
    if (engines::failed(database.GetModelValue(model, QStringLiteral("PhoneType"), type)))
        return false;
    switch (phoneModelNumber(type)) {
    case kAnySize:
        return true;
    case kLimitedSize: {
        QString maxSize;
        qint64 limit = 0;
        if (engines::succeeded(database.GetModelValue(model, QStringLiteral("MMSMaxSize"), maxSize)))
            limit = phoneModelNumber(maxSize);
        // Covers a failed lookup, unreadable text and values below 1. With "307200" a file of
        // exactly 307200 bytes passes and 307201 does not; with no value the border is 102400.
        if (limit < 1)
            limit = kDefaultMaxMessageBytes;
        return fileSize <= limit;
    }
    default:
        // A phone type other than 0 or 1 is refused whatever the file size.
        return false;
    }
}
