// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/mms/internal/HeaderBlock.h"

#include "message/mms/ContentTypes.h"
#include "message/mms/internal/WspContentType.h"

namespace mms::internal {

namespace {

// MMS header field codes (with the short-integer flag), MMS 1.0 to 1.3.
enum FieldCode : std::uint8_t {
    kBcc = 0x81,
    kCc = 0x82,
    kContentLocation = 0x83,
    kContentType = 0x84,
    kDate = 0x85,
    kDeliveryReport = 0x86,
    kDeliveryTime = 0x87,
    kExpiry = 0x88,
    kFrom = 0x89,
    kMessageClass = 0x8A,
    kMessageId = 0x8B,
    kMessageType = 0x8C,
    kMmsVersion = 0x8D,
    kMessageSize = 0x8E,
    kPriority = 0x8F,
    kReadReport = 0x90,
    kReportAllowed = 0x91,
    kResponseStatus = 0x92,
    kResponseText = 0x93,
    kSenderVisibility = 0x94,
    kStatus = 0x95,
    kSubject = 0x96,
    kTo = 0x97,
    kTransactionId = 0x98,
    // No field of its own in decodeField, just the upper end of the range that decodeFieldAt takes
    // for field codes.
    kLastFieldCode = 0xBF,
};

// The first byte of a From value: either an address follows, or the sender leaves it to the MMS
// server to insert one.
constexpr std::uint8_t kAddressPresent = 0x80;
constexpr std::uint8_t kInsertAddress = 0x81;
constexpr std::uint8_t kMultipartRelated = kWspShortIntegerFlag | kContentTypeMultipartRelated;
// Parameter codes have meaning only inside a content type value, where they are unrelated to field
// codes of the same number: 0x8A is also kMessageClass and 0x89 is also kFrom.
constexpr std::uint8_t kStartParameter = 0x8A;
constexpr std::uint8_t kTypeParameter = 0x89;
constexpr QStringView kAddressTypeSuffix = u"/TYPE=PLMN";

// How a field this reader does not keep is skipped, by the field's own encoding.
enum class Skip { OneByte, EncodedString, ValueLength, Integer, Nothing };

// Fields carry no common length, so the reader must know the encoding of even those it ignores; a
// code in the wrong group would make the rest of the block be read from a wrong offset. Only codes
// without a case in decodeField get here.
Skip skipOf(std::uint8_t code)
{
    switch (code) {
    case 0x9A: // Retrieve-Text
    case 0x9E: // Reply-Charging-ID
    case 0xA6: // Store-Status-Text
    case 0xB5: // Recommended-Retrieval-Mode-Text
    case 0xB6: // Status-Text
    case 0xB7: // Applic-ID
    case 0xB8: // Reply-Applic-ID
    case 0xB9: // Aux-Applic-Info
    case 0xBD: // Replace-ID
    case 0xBE: // Cancel-ID
        return Skip::EncodedString;
    case 0x9D: // Reply-Charging-Deadline
    case 0xA0: // Previously-Sent-By
    case 0xA1: // Previously-Sent-Date
    case 0xA4: // MM-Flags
    case 0xAA: // Mbox-Totals
    case 0xAC: // Mbox-Quotas
    case 0xB2: // Element-Descriptor
        return Skip::ValueLength;
    case 0x9F: // Reply-Charging-Size
    case 0xAD: // Message-Count
    case 0xAF: // Start
    case 0xB3: // Limit
        return Skip::Integer;
    case 0xAE: // Content: the body itself, in message-box PDUs
    case 0xB0: // Additional-headers: a placeholder without a value
        return Skip::Nothing;
    default: // Retrieve-Status, Read-Status, Reply-Charging, Store, MM-State, Store-Status, Stored,
             // Attributes, Totals, Quotas, Distribution-Indicator, Recommended-Retrieval-Mode,
             // Content-Class, DRM-Content, Adaptation-Allowed, Cancel-Status
        return Skip::OneByte;
    }
}

std::optional<std::size_t> skipField(Skip skip, ByteView value)
{
    switch (skip) {
    case Skip::OneByte:
        if (value.empty())
            return std::nullopt;
        return 1;
    case Skip::EncodedString: {
        QByteArray ignored;
        return WspDecodeEncodedStringBytes(value, ignored);
    }
    case Skip::ValueLength:
        return skipWspValue(value);
    case Skip::Integer: {
        std::uint32_t ignored = 0;
        return WspDecodeInteger(value, ignored);
    }
    case Skip::Nothing:
        // Zero is a success here: decodeFieldAt adds the code byte, and reading goes on right
        // behind it.
        return 0;
    }
    return std::nullopt;
}

// Value-length, then the bytes it counts; the view of those bytes.
std::optional<std::size_t> lengthValue(ByteView in, ByteView& value)
{
    std::uint32_t length = 0;
    const auto lengthBytes = WspDecodeValueLength(in, length);
    // Zero length bytes mean the value does not start with a length, which is malformed for the
    // fields read through here. The subtraction keeps a huge length from wrapping the comparison.
    if (!lengthBytes || *lengthBytes == 0 || length > in.size() - *lengthBytes)
        return std::nullopt;
    value = in.subspan(*lengthBytes, length);
    return *lengthBytes + length;
}

// The counted bytes are a kind byte and an integer. For 06 80 04 5F 00 00 00 the kind is 0x80, the
// time 0x5F000000, and 7 bytes are consumed.
std::optional<std::size_t> decodeTime(ByteView in, std::uint8_t& kind, std::uint32_t& time, bool& present)
{
    ByteView value;
    const auto consumed = lengthValue(in, value);
    if (!consumed)
        return std::nullopt;
    // A value too short for both a kind and an integer is consumed without being an error;
    // `present` then tells decodeField to store nothing.
    present = value.size() >= 2;
    if (present) {
        kind = value[0];
        // The integer is read within the counted bytes only, so a bad count inside it cannot reach
        // into the next field.
        if (!WspDecodeInteger(value.subspan(1), time))
            return std::nullopt;
    }
    return consumed;
}

std::optional<std::size_t> decodeFrom(ByteView in, CMMSHeader& header)
{
    ByteView value;
    const auto consumed = lengthValue(in, value);
    if (!consumed)
        return std::nullopt;
    // A From without an address is valid and is stepped over, leaving the sender in `header` as it
    // was.
    if (value.empty() || value[0] != kAddressPresent)
        return consumed;
    const ByteView address = value.subspan(1);
    // A first byte up to 31 is the form with its own charset, or an empty string, and is converted
    // to text. Plain text names no charset, so its bytes go to SetFromUtf8 unconverted, where
    // WspDecodeEncodedString would have read them in the system code page. A present token with
    // nothing behind it fails.
    if (!address.empty() && address[0] <= kWspLengthQuote) {
        QString text;
        if (!WspDecodeEncodedString(address, text))
            return std::nullopt;
        header.SetFrom(text);
    } else {
        QByteArray bytes;
        if (!WspDecodeEncodedStringBytes(address, bytes))
            return std::nullopt;
        header.SetFromUtf8(bytes);
    }
    return consumed;
}

std::optional<std::size_t> decodeMessageClass(ByteView in, CMMSHeader& header)
{
    if (in.empty())
        return std::nullopt;
    // Classes come as a one-byte token or as text. Tokens 0x80 to 0x83 are stored; higher ones are
    // consumed and ignored, so an unknown class does not spoil the message. Text is stored with
    // the token 0.
    if (in[0] >= 0x80) {
        if (in[0] <= 0x83)
            header.SetMessageClass(in[0], {});
        return 1;
    }
    QByteArray text;
    const auto consumed = WspDecodeEncodedStringBytes(in, text);
    if (consumed)
        header.SetMessageClass(0, text);
    return consumed;
}

std::optional<std::size_t> decodeContentTypeField(ByteView in, CMMSHeader& header)
{
    ContentTypeValue type;
    const auto consumed = decodeContentType(in, type);
    if (!consumed)
        return std::nullopt;
    // A well-known number takes precedence over the media text, and only one that fits seven bits
    // is used, since the header stores the type in a byte together with the flag.
    std::int32_t code = kContentTypeUnknown;
    if (type.wellKnown && *type.wellKnown < 0x80)
        code = static_cast<std::int32_t>(*type.wellKnown);
    else if (!type.mediaText.isEmpty())
        code = ContentTypeCodeFromMimeName(type.mediaText);
    // The flag is put back, so 0x10 is stored as 0x90; 0 stands for a type that was not
    // recognised.
    header.SetContentType(code == kContentTypeUnknown ? 0 : static_cast<std::uint8_t>(code | 0x80));
    header.SetRelatedStart(type.start);
    header.SetRelatedType(type.type);
    return consumed;
}

// `store` runs only after a successful decode, so a malformed field never reaches the header. The
// three templates below follow the same pattern and differ in the value they read.
template <typename Store>
std::optional<std::size_t> decodeString(ByteView in, Store store)
{
    QString text;
    const auto consumed = WspDecodeEncodedString(in, text);
    if (consumed)
        store(text);
    return consumed;
}

// Ids, locations and the response text stay as the bytes that came, with no code page conversion.
template <typename Store>
std::optional<std::size_t> decodeBytes(ByteView in, Store store)
{
    QByteArray bytes;
    const auto consumed = WspDecodeEncodedStringBytes(in, bytes);
    if (consumed)
        store(bytes);
    return consumed;
}

template <typename Store>
std::optional<std::size_t> decodeOneByte(ByteView in, Store store)
{
    if (in.empty())
        return std::nullopt;
    store(in[0]);
    return 1;
}

// A long integer too wide for 32 bits is stored as 0 and does not fail the block.
template <typename Store>
std::optional<std::size_t> decodeNumber(ByteView in, Store store)
{
    std::uint32_t value = 0;
    const auto consumed = WspDecodeInteger(in, value);
    if (consumed)
        store(value);
    return consumed;
}

// An application header: a token text and a text value.
std::optional<std::size_t> skipApplicationHeader(ByteView in)
{
    QByteArray ignored;
    // `ignored` serves both calls because only the sizes matter. Name and value must each have
    // their NUL; without it the header's end is unknown and the block is malformed.
    const auto nameBytes = WspDecodeTextString(in, ignored);
    if (!nameBytes)
        return std::nullopt;
    const auto valueBytes = WspDecodeTextString(in.subspan(*nameBytes), ignored);
    if (!valueBytes)
        return std::nullopt;
    return *nameBytes + *valueBytes;
}

// Each case gives the bytes of the value alone; decodeFieldAt adds the code. A new field needs a
// case here with the right encoding, or it is skipped by skipOf.
std::optional<std::size_t> decodeField(std::uint8_t code, ByteView value, CMMSHeader& h)
{
    switch (code) {
    // Recipient fields may repeat, one address in each, so they are added where other fields are
    // set.
    case kBcc:
        return decodeString(value, [&](const QString& t) { h.AddBcc(t); });
    case kCc:
        return decodeString(value, [&](const QString& t) { h.AddCc(t); });
    case kTo:
        return decodeString(value, [&](const QString& t) { h.AddTo(t); });
    case kSubject:
        return decodeString(value, [&](const QString& t) { h.SetSubject(t); });
    case kContentLocation:
        return decodeBytes(value, [&](const QByteArray& t) { h.SetContentLocation(t); });
    case kMessageId:
        return decodeBytes(value, [&](const QByteArray& t) { h.SetMessageId(t); });
    case kResponseText:
        return decodeBytes(value, [&](const QByteArray& t) { h.SetResponseText(t); });
    case kTransactionId:
        return decodeBytes(value, [&](const QByteArray& t) { h.SetTransactionId(t); });
    case kDate:
        return decodeNumber(value, [&](std::uint32_t v) { h.SetDate(v); });
    case kMessageSize:
        return decodeNumber(value, [&](std::uint32_t v) { h.SetMessageSize(v); });
    case kDeliveryReport:
        return decodeOneByte(value, [&](std::uint8_t v) { h.SetDeliveryReport(v); });
    case kMessageType:
        return decodeOneByte(value, [&](std::uint8_t v) { h.SetMessageType(v); });
    case kMmsVersion:
        return decodeOneByte(value, [&](std::uint8_t v) { h.SetMmsVersion(v); });
    case kPriority:
        return decodeOneByte(value, [&](std::uint8_t v) { h.SetPriority(v); });
    case kReadReport:
        return decodeOneByte(value, [&](std::uint8_t v) { h.SetReadReport(v); });
    case kReportAllowed:
        return decodeOneByte(value, [&](std::uint8_t v) { h.SetReportAllowed(v); });
    case kResponseStatus:
        return decodeOneByte(value, [&](std::uint8_t v) { h.SetResponseStatus(v); });
    case kSenderVisibility:
        return decodeOneByte(value, [&](std::uint8_t v) { h.SetSenderVisibility(v); });
    case kStatus:
        return decodeOneByte(value, [&](std::uint8_t v) { h.SetStatus(v); });
    // The two time fields share one encoding and differ only in the setter.
    case kDeliveryTime:
    case kExpiry: {
        std::uint8_t kind = 0;
        std::uint32_t time = 0;
        bool present = false;
        const auto consumed = decodeTime(value, kind, time, present);
        if (consumed && present)
            code == kExpiry ? h.SetExpiry(kind, time) : h.SetDeliveryTime(kind, time);
        return consumed;
    }
    case kFrom:
        return decodeFrom(value, h);
    case kMessageClass:
        return decodeMessageClass(value, h);
    default:
        return skipField(skipOf(code), value);
    }
}

// One field at the start of `in`, its code included.
std::optional<std::size_t> decodeFieldAt(ByteView in, CMMSHeader& header)
{
    // `in` must not be empty; the loop in decodeHeaders guarantees it.
    const std::uint8_t code = in[0];
    if (code >= 32 && code < 0x80)
        return skipApplicationHeader(in); // the code is the first byte of the header's name
    // Bytes 0 to 31, 0x80 and those above 0xBF are stepped over singly, and the next byte is tried
    // as a field code.
    if (code < kBcc || code > kLastFieldCode)
        return 1; // a stray byte
    const auto valueBytes = decodeField(code, in.subspan(1), header);
    if (!valueBytes)
        return std::nullopt;
    return 1 + *valueBytes;
}

} // namespace

// Reads fields one after another into `header` until the content type, which ends the block
// because the body starts right behind it. On success the offset is that of the body; on failure
// it is the start of the field that could not be read, or the end of the data when no content type
// came. Fields decoded before a failure remain in `header`, so the result must be checked before
// it is used.
HeaderBlockResult decodeHeaders(ByteView data, CMMSHeader& header)
{
    // The message type has to be the first field, which quickly rejects data that is not an MMS
    // message.
    if (data.empty() || data[0] != kMessageType)
        return {CodecResult::BadHeader, 0};
    std::size_t offset = 0;
    while (offset < data.size()) {
        const ByteView rest = data.subspan(offset);
        // Handled here and not in decodeField, because this field ends the loop instead of
        // advancing it.
        if (rest[0] == kContentType) {
            const auto valueBytes = decodeContentTypeField(rest.subspan(1), header);
            if (!valueBytes)
                return {CodecResult::BadHeader, offset};
            return {CodecResult::Success, offset + 1 + *valueBytes};
        }
        const auto fieldBytes = decodeFieldAt(rest, header);
        if (!fieldBytes)
            return {CodecResult::BadHeader, offset};
        // Grows by at least 1 each time, even for stray bytes and fields without a value, so the
        // loop ends.
        offset += *fieldBytes;
    }
    return {CodecResult::BadHeader, offset};
}

namespace {

// An address with `@` is taken as e-mail and written as it is; others are marked as phone numbers,
// so `12345` becomes `12345/TYPE=PLMN`.
QString addressForWriting(const QString& address)
{
    return address.contains(u'@') ? address : address + kAddressTypeSuffix;
}

bool appendFrom(QByteArray& out, const CMMSHeader& header)
{
    appendWspByte(out, kFrom);
    // Without a sender the field is still written, as 89 01 81: the code, a length of 1 and the
    // token asking for the address to be inserted.
    if (header.GetFrom().isEmpty()) {
        appendWspByte(out, 1);
        appendWspByte(out, kInsertAddress);
        return true;
    }
    const QByteArray address = WspEncodeEncodedString(addressForWriting(header.GetFrom()));
    // The added 1 is the token in front of the address. On failure the field code is already in
    // `out`, which does no harm because encodeHeaders drops the whole buffer.
    if (!appendWspValueLength(out, address.size() + 1))
        return false;
    appendWspByte(out, kAddressPresent);
    out.append(address);
    return true;
}

// `next` is the getter for one kind of recipient. It advances `index` itself and ends the loop
// with an empty optional, so each address becomes a field of its own and an empty list writes
// nothing.
void appendAddresses(QByteArray& out, std::uint8_t code, std::optional<QString> (CMMSHeader::*next)(int&) const,
    const CMMSHeader& header)
{
    int index = 0;
    while (const std::optional<QString> address = (header.*next)(index)) {
        appendWspByte(out, code);
        out.append(WspEncodeEncodedString(addressForWriting(*address)));
    }
}

bool appendContentType(QByteArray& out, const CMMSHeader& header)
{
    // Gathered separately because its length has to be written before it.
    QByteArray value;
    appendWspByte(value, kMultipartRelated);
    appendWspByte(value, kStartParameter);
    value.append(header.GetRelatedStart());
    value.append('\0');
    appendWspByte(value, kTypeParameter);
    // The type parameter is SMIL whatever related type `header` holds; only the start parameter is
    // taken from it.
    value.append(kMimeSmil);
    value.append('\0');
    appendWspByte(out, kContentType);
    if (!appendWspValueLength(out, value.size()))
        return false;
    out.append(value);
    return true;
}

} // namespace

// Writes the block in an order decodeHeaders can read back: the message type first, as it demands,
// and the content type last, as it stops there. Only the fields below are written, so others that
// were decoded, such as date, expiry or priority, do not survive a round trip. No result means
// that a value was too long for its length field.
std::optional<QByteArray> encodeHeaders(const CMMSHeader& header)
{
    QByteArray out;
    appendWspByte(out, kMessageType);
    appendWspByte(out, header.GetMessageType());
    appendWspByte(out, kTransactionId);
    // An id read from another file may hold any bytes; one that starts with a control byte would
    // read back as a length, so it goes in the charset form, which readers of this field accept.
    const QByteArray& id = header.GetTransactionId();
    out.append(id.isEmpty() || static_cast<std::uint8_t>(id[0]) >= 0x20 ? WspEncodeTextString(id)
                                                                        : WspEncodeCharsetText(id));
    appendWspByte(out, kMmsVersion);
    appendWspByte(out, header.GetMmsVersion());
    if (!appendFrom(out, header))
        return std::nullopt;
    appendAddresses(out, kTo, &CMMSHeader::GetNextTo, header);
    appendAddresses(out, kCc, &CMMSHeader::GetNextCc, header);
    appendAddresses(out, kBcc, &CMMSHeader::GetNextBcc, header);
    // An empty subject is left out altogether, not written as an empty string.
    if (!header.GetSubject().isEmpty()) {
        appendWspByte(out, kSubject);
        out.append(WspEncodeEncodedString(header.GetSubject()));
    }
    // Must stay the last field: a reader takes whatever follows it for the body.
    if (!appendContentType(out, header))
        return std::nullopt;
    return out;
}

} // namespace mms::internal
