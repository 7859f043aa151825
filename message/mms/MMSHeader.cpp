// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/mms/MMSHeader.h"

#include "message/text/TextConversions.h"

#include <ctime>

namespace {

// Searched for with case, so a suffix in lower case is not recognised.
constexpr QStringView kAddressTypeSuffix = u"/TYPE=PLMN";

} // namespace

// "12345/TYPE=PLMN" becomes "12345". Whatever follows the suffix goes too, and an address without
// it is unchanged.
void StripAddressType(QString& address)
{
    const qsizetype suffix = address.indexOf(kAddressTypeSuffix);
    if (suffix >= 0)
        address.truncate(suffix);
}

void CMMSHeader::Reset()
{
    *this = CMMSHeader();
}

// Token and text are replaced together, so passing an empty text clears an earlier one. The text
// is copied; the viewed buffer needn't outlive the call.
void CMMSHeader::SetMessageClass(std::uint8_t token, QByteArrayView text)
{
    m_messageClassToken = token;
    m_messageClassText = text.toByteArray();
}

// The kind tells how to read the value, kTimeAbsolute or kTimeRelative, so the two are set
// together. Neither is checked.
void CMMSHeader::SetExpiry(std::uint8_t kind, std::uint32_t value)
{
    m_expiryKind = kind;
    m_expiry = value;
}

void CMMSHeader::SetDeliveryTime(std::uint8_t kind, std::uint32_t value)
{
    m_deliveryTimeKind = kind;
    m_deliveryTime = value;
}

void CMMSHeader::SetFrom(const QString& text)
{
    m_from = text;
    StripAddressType(m_from);
}

// Goes through SetFrom so that the address type is cut here too.
void CMMSHeader::SetFromUtf8(QByteArrayView bytes)
{
    SetFrom(Utf8ToWide(bytes));
}

// Duplicates are kept, and nextAddress returns addresses in the order they were added.
void CMMSHeader::addAddress(QStringList& list, const QString& address)
{
    if (address.isEmpty())
        return;
    QString stored = address;
    StripAddressType(stored);
    list.append(stored);
}

std::optional<QString> CMMSHeader::nextAddress(const QStringList& list, int& index)
{
    // Start with `index` at 0. With two addresses it goes 1, 2, then -1 with nullopt, and it stays
    // there until the caller sets it again.
    if (index < 0 || index >= list.size()) {
        index = -1;
        return std::nullopt;
    }
    return list.at(index++);
}

// An address that stands in two chosen lists counts twice.
int CMMSHeader::GetRecipientCount(bool to, bool cc, bool bcc) const
{
    return static_cast<int>((to ? m_to.size() : 0) + (cc ? m_cc.size() : 0) + (bcc ? m_bcc.size() : 0));
}

// Compares exactly, including case. Pass the address already cut by StripAddressType, since the
// lists hold it without the suffix.
bool CMMSHeader::HasRecipient(const QString& address, bool to, bool cc, bool bcc) const
{
    if (address.isEmpty())
        return false;
    return (to && m_to.contains(address)) || (cc && m_cc.contains(address))
        || (bcc && m_bcc.contains(address));
}

QByteArray CMMSHeader::GenerateTransactionId()
{
    // The signed cast makes the number negative once bit 31 is set: 2147483648 seconds gives
    // "-2147483648".
    const auto lowBits = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::time(nullptr)));
    m_transactionId = QByteArray::number(lowBits);
    return m_transactionId;
}

// Adds a small fixed allowance to each text present. No sender, subject "Hi" and one To address
// "12345" give 2 + 4 + 7 = 13. Bcc addresses are not counted.
int CMMSHeader::GetHeaderTextLength() const
{
    qsizetype length = m_from.isEmpty() ? 2 : m_from.size() + 3;
    if (!m_subject.isEmpty())
        length += m_subject.size() + 2;
    for (const QStringList* list : {&m_to, &m_cc}) {
        for (const QString& address : *list)
            length += address.size() + 2;
    }
    if (!m_messageId.isEmpty())
        length += m_messageId.size() + 2;
    if (!m_transactionId.isEmpty())
        length += m_transactionId.size() + 2;
    return static_cast<int>(length);
}
