// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// Cuts a phone address at its first "/TYPE=PLMN"; the codec adds the suffix again on writing.
void StripAddressType(QString& address);

// The header fields of one MMS message. "Narrow" texts are 8-bit as they travel; addresses and
// the subject are UTF-16. An empty text is the same as no text.
class CMMSHeader {
public:
    static constexpr std::uint8_t kMessageTypeSendReq = 0x80;
    static constexpr std::uint8_t kMmsVersion12 = 0x92;
    static constexpr std::uint8_t kTimeAbsolute = 0x80;
    static constexpr std::uint8_t kTimeRelative = 0x81;

    // A copy holds every field but the message's Content-Type token, which describes the body
    // the original was read with.

    void Reset();

    void SetResponseText(QByteArrayView text) { m_responseText = text.toByteArray(); }
    void SetRelatedStart(QByteArrayView text) { m_relatedStart = text.toByteArray(); }
    void SetRelatedType(QByteArrayView text) { m_relatedType = text.toByteArray(); }
    void SetTransactionId(QByteArrayView text) { m_transactionId = text.toByteArray(); }
    void SetMessageId(QByteArrayView text) { m_messageId = text.toByteArray(); }
    void SetContentLocation(QByteArrayView text) { m_contentLocation = text.toByteArray(); }
    void SetMessageClass(std::uint8_t token, QByteArrayView text);
    void SetExpiry(std::uint8_t kind, std::uint32_t value);
    void SetDeliveryTime(std::uint8_t kind, std::uint32_t value);

    const QByteArray& GetResponseText() const { return m_responseText; }
    const QByteArray& GetRelatedStart() const { return m_relatedStart; }
    const QByteArray& GetRelatedType() const { return m_relatedType; }
    const QByteArray& GetTransactionId() const { return m_transactionId; }
    const QByteArray& GetMessageId() const { return m_messageId; }
    const QByteArray& GetContentLocation() const { return m_contentLocation; }
    std::uint8_t GetMessageClassToken() const { return m_messageClassToken; }
    const QByteArray& GetMessageClassText() const { return m_messageClassText; }
    std::uint8_t GetExpiryKind() const { return m_expiryKind; }
    std::uint32_t GetExpiry() const { return m_expiry; }
    std::uint8_t GetDeliveryTimeKind() const { return m_deliveryTimeKind; }
    std::uint32_t GetDeliveryTime() const { return m_deliveryTime; }

    // Addresses are stored cut at "/TYPE=PLMN".
    void SetFrom(const QString& text);
    void SetFromUtf8(QByteArrayView bytes);
    void SetSubject(const QString& text) { m_subject = text; }
    const QString& GetFrom() const { return m_from; }
    const QString& GetSubject() const { return m_subject; }

    // An empty address is not added.
    void AddTo(const QString& address) { addAddress(m_to, address); }
    void AddCc(const QString& address) { addAddress(m_cc, address); }
    void AddBcc(const QString& address) { addAddress(m_bcc, address); }
    void ClearTo() { m_to.clear(); }
    void ClearCc() { m_cc.clear(); }
    void ClearBcc() { m_bcc.clear(); }

    // The address at the running `index`, which then advances; past the end (or below 0)
    // nullopt, and `index` becomes -1.
    std::optional<QString> GetNextTo(int& index) const { return nextAddress(m_to, index); }
    std::optional<QString> GetNextCc(int& index) const { return nextAddress(m_cc, index); }
    std::optional<QString> GetNextBcc(int& index) const { return nextAddress(m_bcc, index); }

    int GetRecipientCount(bool to, bool cc, bool bcc) const;
    bool HasRecipient(const QString& address, bool to, bool cc, bool bcc) const;

    // Sets the Transaction-ID to the signed decimal of the low 32 bits of the current UTC time
    // in seconds since 1970 and returns it.
    QByteArray GenerateTransactionId();

    // Estimated text size of the header, in characters, for the message-size estimate.
    int GetHeaderTextLength() const;

    std::uint32_t GetDate() const { return m_date; }
    void SetDate(std::uint32_t value) { m_date = value; }
    std::uint32_t GetMessageSize() const { return m_messageSize; }
    void SetMessageSize(std::uint32_t value) { m_messageSize = value; }
    std::uint8_t GetMessageType() const { return m_messageType; }
    void SetMessageType(std::uint8_t value) { m_messageType = value; }
    std::uint8_t GetMmsVersion() const { return m_mmsVersion; }
    void SetMmsVersion(std::uint8_t value) { m_mmsVersion = value; }
    std::uint8_t GetPriority() const { return m_priority; }
    void SetPriority(std::uint8_t value) { m_priority = value; }
    std::uint8_t GetSenderVisibility() const { return m_senderVisibility; }
    void SetSenderVisibility(std::uint8_t value) { m_senderVisibility = value; }
    std::uint8_t GetDeliveryReport() const { return m_deliveryReport; }
    void SetDeliveryReport(std::uint8_t value) { m_deliveryReport = value; }
    std::uint8_t GetReadReport() const { return m_readReport; }
    void SetReadReport(std::uint8_t value) { m_readReport = value; }
    std::uint8_t GetReportAllowed() const { return m_reportAllowed; }
    void SetReportAllowed(std::uint8_t value) { m_reportAllowed = value; }
    std::uint8_t GetResponseStatus() const { return m_responseStatus; }
    void SetResponseStatus(std::uint8_t value) { m_responseStatus = value; }
    std::uint8_t GetStatus() const { return m_status; }
    void SetStatus(std::uint8_t value) { m_status = value; }
    std::uint8_t GetContentType() const { return m_contentType.value; }
    void SetContentType(std::uint8_t value) { m_contentType.value = value; }

private:
    // Starts out as 0 in every copy.
    struct UncopiedToken {
        std::uint8_t value = 0;
        UncopiedToken() = default;
        UncopiedToken(const UncopiedToken&) { }
        UncopiedToken& operator=(const UncopiedToken&)
        {
            value = 0;
            return *this;
        }
    };

    static void addAddress(QStringList& list, const QString& address);
    static std::optional<QString> nextAddress(const QStringList& list, int& index);

    std::uint32_t m_date = 0;
    std::uint32_t m_messageSize = 0;
    std::uint8_t m_messageType = 0;
    std::uint8_t m_mmsVersion = 0;
    std::uint8_t m_priority = 0;
    std::uint8_t m_senderVisibility = 0;
    std::uint8_t m_deliveryReport = 0;
    std::uint8_t m_readReport = 0;
    std::uint8_t m_reportAllowed = 0;
    std::uint8_t m_responseStatus = 0;
    std::uint8_t m_status = 0;
    UncopiedToken m_contentType;
    QString m_from;
    QString m_subject;
    QByteArray m_responseText;
    QByteArray m_relatedStart;
    QByteArray m_relatedType;
    QByteArray m_transactionId;
    QByteArray m_messageId;
    QByteArray m_contentLocation;
    QStringList m_to;
    QStringList m_cc;
    QStringList m_bcc;
    std::uint8_t m_messageClassToken = 0;
    QByteArray m_messageClassText;
    std::uint8_t m_expiryKind = 0;
    std::uint32_t m_expiry = 0;
    std::uint8_t m_deliveryTimeKind = 0;
    std::uint32_t m_deliveryTime = 0;
};
