// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/mms/internal/MultipartBody.h"

#include "message/mms/ContentTypes.h"
#include "message/mms/internal/WspContentType.h"
#include "message/text/CodePages.h"

#include <QIODevice>

#include <cerrno>

namespace mms::internal {

namespace {

// Reads and writes the body of a WSP multipart message: a uintvar part count, then for each part a
// header length, a data length, the headers and the data. decodeMultipart walks the body and hands
// the remaining bytes to decodePart, which reports how many it used so the next part can be found.
// Inside a part, the content type comes first and the other headers are gathered in PartHeaders
// before they are applied. writeMultipart produces the same layout, and after a failed writeAll it
// asks lastWriteError for the reason at once, because the two share errno.
constexpr std::uint8_t kContentLocationHeader = 0x8E;
constexpr std::uint8_t kContentIdHeader = 0xC0;
constexpr std::uint8_t kShiftDelimiter = 0x7F;

// Collected across all headers of a part, so a repeated header overwrites the earlier value and an
// absent one stays empty.
struct PartHeaders {
    QByteArray location;
    QByteArray contentId;
};

// Handles headers whose name is spelled out as text; other names are ignored, though
// decodePartHeader still counts their bytes.
void applyHeader(QByteArrayView name, const QByteArray& value, PartHeaders& headers)
{
    if (name.compare("Content-Location", Qt::CaseInsensitive) == 0)
        headers.location = value;
    else if (name.compare("Content-ID", Qt::CaseInsensitive) == 0)
        headers.contentId = value;
}

// One header after the content type; nullopt when it reaches past the headers.
std::optional<std::size_t> decodePartHeader(ByteView in, PartHeaders& headers)
{
    // The caller's loop runs only while bytes remain, so reading the first byte needs no check
    // here.
    const std::uint8_t first = in[0];
    if (first >= 0x80) {
        const ByteView value = in.subspan(1);
        std::optional<std::size_t> valueBytes;
        if (first == kContentLocationHeader || first == kContentIdHeader) {
            QByteArray text;
            valueBytes = WspDecodeEncodedStringBytes(value, text);
            (first == kContentIdHeader ? headers.contentId : headers.location) = text;
        } else {
            // An unused field must still be measured, or the next header would be read from the
            // middle of this value.
            valueBytes = skipWspValue(value);
        }
        if (!valueBytes)
            return std::nullopt;
        return 1 + *valueBytes;
    }
    // The delimiter is followed by one byte with the page number, so the pair takes two bytes.
    if (first == kShiftDelimiter)
        return in.size() >= 2 ? std::optional<std::size_t>(2) : std::nullopt;
    if (first < 32)
        return 1; // a short-cut shift to another code page
    QByteArray name;
    QByteArray value;
    const auto nameBytes = WspDecodeTextString(in, name);
    if (!nameBytes)
        return std::nullopt;
    const auto valueBytes = WspDecodeTextString(in.subspan(*nameBytes), value);
    if (!valueBytes)
        return std::nullopt;
    applyHeader(name, value, headers);
    return *nameBytes + *valueBytes;
}

void applyContentType(const ContentTypeValue& type, CMultipartFile& part)
{
    if (type.wellKnown) {
        part.SetContentTypeCode(static_cast<std::int32_t>(*type.wellKnown));
    } else {
        // A media type given as text is turned into its number where one is known; the text itself
        // is kept only for unknown types.
        const std::int32_t code = ContentTypeCodeFromMimeName(type.mediaText);
        part.SetContentTypeCode(code);
        if (code == kContentTypeUnknown)
            part.SetMimeType(type.mediaText);
    }
    if (type.charsetMib) {
        std::uint32_t codePage = kCodePageSystem;
        CharsetToCodePage(*type.charsetMib, codePage);
        part.SetCharset(codePage);
    }
}

struct DecodedPart {
    CodecResult result = CodecResult::Success;
    std::size_t consumed = 0;
};

// Decodes one part from the start of the remaining body. With one-byte lengths of 3 and 5, the
// headers are bytes 2 to 4, the data is bytes 5 to 9, and consumed is 10.
DecodedPart decodePart(ByteView in, CMultipartFile& part)
{
    std::uint32_t headerLength = 0;
    std::uint32_t dataLength = 0;
    const auto headerLengthBytes = WspDecodeUintvar(in, headerLength);
    if (!headerLengthBytes)
        return {CodecResult::BadPart, 0};
    const auto dataLengthBytes = WspDecodeUintvar(in.subspan(*headerLengthBytes), dataLength);
    if (!dataLengthBytes)
        return {CodecResult::BadPart, 0};
    const std::size_t lengthBytes = *headerLengthBytes + *dataLengthBytes;
    // 64-bit sum: two 32-bit lengths cannot wrap around.
    const std::uint64_t partBytes = std::uint64_t{headerLength} + dataLength;
    // The length fields were read from this same view, so the subtraction cannot go below zero. A
    // part with no headers or no data is rejected.
    if (headerLength == 0 || dataLength == 0 || partBytes > in.size() - lengthBytes)
        return {CodecResult::BadPart, 0};

    // Header decoding sees only the declared header bytes, so a damaged header cannot run on into
    // the data.
    ByteView headers = in.subspan(lengthBytes, headerLength);
    ContentTypeValue type;
    const auto typeBytes = decodeContentType(headers, type);
    if (!typeBytes)
        return {CodecResult::BadPart, 0};
    applyContentType(type, part);
    headers = headers.subspan(*typeBytes);
    PartHeaders partHeaders;
    while (!headers.empty()) {
        const auto headerBytes = decodePartHeader(headers, partHeaders);
        if (!headerBytes)
            break; // the data still starts after the declared header length
        headers = headers.subspan(*headerBytes);
    }
    // Content-Location wins over the name parameter of the content type, which serves only when no
    // location was found.
    part.SetName(partHeaders.location.isEmpty() ? type.name : partHeaders.location);
    part.SetContentId(partHeaders.contentId);

    const ByteView data = in.subspan(lengthBytes + headerLength, dataLength);
    if (!part.SetData(asByteArrayView(data)))
        return {CodecResult::PartNotStored, 0};
    return {CodecResult::Success, lengthBytes + static_cast<std::size_t>(partBytes)};
}

// Must be checked before a length is narrowed to 32 bits, since the cast would silently drop the
// upper bits.
bool fitsUintvar(qsizetype length)
{
    return length >= 0 && static_cast<std::uint64_t>(length) <= UINT32_MAX;
}

} // namespace

CodecResult decodeMultipart(ByteView body, CMultipartContainer& container)
{
    container.RemoveAll();
    std::uint32_t count = 0;
    const auto countBytes = WspDecodeUintvar(body, count);
    if (!countBytes)
        return CodecResult::BadPart;
    body = body.subspan(*countBytes);
    // The count is only a promise: stop where the data ends.
    for (std::uint32_t i = 0; i < count && !body.empty(); ++i) {
        // The part joins the container only after it has decoded fully; on a fault the half-filled
        // one is destroyed here.
        auto part = std::make_unique<CMultipartFile>();
        const DecodedPart decoded = decodePart(body, *part);
        if (decoded.result != CodecResult::Success)
            return decoded.result;
        container.Add(std::move(part));
        // A decoded part uses at least four bytes, two for lengths and one each for headers and
        // data, so the loop moves forward even with a huge count. A count of 3 followed by only
        // two parts still gives Success.
        body = body.subspan(decoded.consumed);
    }
    return CodecResult::Success;
}

// Writes part by part, so a failure midway leaves the earlier bytes in the device.
CodecResult writeMultipart(const CMultipartContainer& container, QIODevice& out)
{
    QByteArray count;
    appendWspUintvar(count, static_cast<std::uint32_t>(container.GetCount()));
    if (!writeAll(out, count))
        return lastWriteError();
    int index = 0;
    while (const CMultipartFile* part = container.GetNext(index)) {
        QByteArray headers;
        const QByteArray typeHeader = part->GetContentTypeHeader();
        const QByteArray locationHeader = part->GetContentLocationHeader();
        const qsizetype headerLength = typeHeader.size() + locationHeader.size();
        if (!fitsUintvar(headerLength) || !fitsUintvar(part->GetData().size()))
            return CodecResult::PartNotStored;
        // Both lengths come before the headers, and the first covers the two header fields only,
        // not the length fields themselves.
        appendWspUintvar(headers, static_cast<std::uint32_t>(headerLength));
        appendWspUintvar(headers, static_cast<std::uint32_t>(part->GetData().size()));
        headers.append(typeHeader);
        headers.append(locationHeader);
        if (!writeAll(out, headers) || !writeAll(out, part->GetData()))
            return lastWriteError();
    }
    return CodecResult::Success;
}

bool writeAll(QIODevice& out, const QByteArray& bytes)
{
    // Cleared first so that lastWriteError does not report an error left over from an earlier
    // call.
    errno = 0;
    return out.write(bytes) == bytes.size();
}

CodecResult lastWriteError()
{
    // A short write may leave errno at zero, and EIO then keeps the result from looking like a
    // success.
    return static_cast<CodecResult>(errno != 0 ? errno : EIO);
}

} // namespace mms::internal
