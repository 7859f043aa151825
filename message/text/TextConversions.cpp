// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/text/TextConversions.h"

#include "message/text/CodePages.h"

#include <QStringDecoder>

#include <unicode/ucnv.h>

#include <array>
#include <memory>
#include <string>

namespace {

// Converts between QString and 8-bit or UTF-16 bytes: Qt handles UTF-8, ICU the other code pages.
// Both code-page functions open a converter for the number, set its substitute and fallbacks,
// convert into a buffer sized for the worst case and cut that to the length written. The converter
// lives for one call, so calls share no state. UTF-16 bytes are joined by hand up to the first
// zero unit, and DecodeTextBuffer picks the decoder by looking at the bytes.
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

struct CodePageName {
    std::uint32_t codePage;
    const char* icuName;
};

// Code pages whose ICU name is not simply "windows-N" or "ibm-N".
constexpr std::array<CodePageName, 14> kIcuNames{{
    {kAnsiCodePage, "windows-1252"},
    {kCodePageShiftJis, "windows-932"},
    {kCodePageUtf16Le, "UTF-16LE"},
    {1201, "UTF-16BE"},
    // ICU has no Macintosh Big5 table; plain Big5 is the same character set.
    {kCodePageMacBig5, "Big5"},
    {kCodePageLatin1, "ISO-8859-1"},
    {28592, "ISO-8859-2"},
    {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"},
}};

ConverterPtr openByName(const std::string& name)
{
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(name.c_str(), &status));
    // U_SUCCESS also accepts ICU's warnings, such as an ambiguous alias; only real errors give
    // null.
    return U_SUCCESS(status) ? std::move(converter) : nullptr;
}

ConverterPtr openCodePage(std::uint32_t codePage)
{
    // Replaced before the lookup, so that 0 finds the row for 1252.
    if (codePage == kCodePageSystem)
        codePage = kAnsiCodePage;
    for (const CodePageName& entry : kIcuNames) {
        if (entry.codePage == codePage)
            return openByName(entry.icuName);
    }
    // Code page 1250 is tried as "windows-1250" first and as "ibm-1250" only if that fails to
    // open.
    if (ConverterPtr converter = openByName("windows-" + std::to_string(codePage)))
        return converter;
    return openByName("ibm-" + std::to_string(codePage));
}

// The system conversions write '?' for a character the code page lacks and use best-fit
// mappings (ICU's fallbacks) before giving up.
void behaveLikeSystemConversion(UConverter* converter)
{
    ucnv_setFallback(converter, true);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setSubstChars(converter, "?", 1, &status); // refused by Unicode encodings; their own stays
}

// The pointer belongs to `text`, which must outlive its use unchanged.
const UChar* utf16(const QString& text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

} // namespace

QByteArray WideToMultiByteString(const QString& text, std::uint32_t codePage)
{
    if (codePage == kCodePageUtf8)
        return WideToUtf8(text);
    ConverterPtr converter = openCodePage(codePage);
    if (!converter || text.isEmpty())
        return {};
    behaveLikeSystemConversion(converter.get());
    // An "e" followed by U+0301 becomes the single U+00E9, which 1252 can hold as one byte.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    // The macro allows for ten characters more than the text has: 5 units at one byte each reserve
    // 15 bytes.
    QByteArray out(UCNV_GET_MAX_BYTES_FOR_STRING(composed.size(), ucnv_getMaxCharSize(converter.get())),
        '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t written = ucnv_fromUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()),
        utf16(composed), static_cast<int32_t>(composed.size()), &status);
    if (U_FAILURE(status))
        return {};
    out.truncate(written);
    return out;
}

QString MultiByteToWideString(QByteArrayView text, std::uint32_t codePage)
{
    if (codePage == kCodePageUtf8)
        return Utf8ToWide(text);
    ConverterPtr converter = openCodePage(codePage);
    if (!converter || text.isEmpty())
        return {};
    behaveLikeSystemConversion(converter.get());
    // One byte never gives more than two UTF-16 units.
    QString out(text.size() * 2 + 1, QChar(u'\0'));
    // The odd unit in the buffer is room for the NUL that ICU appends: 3 bytes get 7 units.
    // `written` does not count that NUL.
    UErrorCode status = U_ZERO_ERROR;
    const int32_t written = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(out.data()),
        static_cast<int32_t>(out.size()), text.data(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return {};
    out.truncate(written);
    return out;
}

QByteArray WideToUtf8(const QString& text)
{
    return text.toUtf8();
}

QString Utf8ToWide(QByteArrayView bytes)
{
    // QString::fromUtf8 would drop a leading byte-order mark; the text files keep it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString Utf16BigEndianToWide(QByteArrayView bytes)
{
    // Plain char may be signed, and 0xFE would then compare as -2; hence the casts.
    if (bytes.size() >= 2 && static_cast<std::uint8_t>(bytes[0]) == 0xFE
        && static_cast<std::uint8_t>(bytes[1]) == 0xFF)
        bytes = bytes.sliced(2);
    QString out;
    out.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        // The bytes 04 1F give U+041F.
        const auto unit = static_cast<char16_t>((static_cast<std::uint8_t>(bytes[i]) << 8)
            | static_cast<std::uint8_t>(bytes[i + 1]));
        if (unit == 0)
            break;
        out.append(QChar(unit));
    }
    return out;
}

namespace {

QString utf16LittleEndianAfterMark(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size() / 2);
    // Starts at 2 because DecodeTextBuffer has already matched the FF FE mark; here 1F 04 gives
    // U+041F.
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i])
            | (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
        if (unit == 0)
            break;
        out.append(QChar(unit));
    }
    return out;
}

} // namespace

std::optional<QString> DecodeTextBuffer(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    const qsizetype firstZero = bytes.indexOf('\0');
    const QByteArrayView beforeZero = firstZero < 0 ? bytes : bytes.first(firstZero);
    // 0xFF never occurs in valid UTF-8, while both UTF-16 marks contain it. A buffer that begins
    // with a zero byte has nothing before it and so gives an empty string, not nullopt.
    if (!beforeZero.contains('\xFF'))
        return Utf8ToWide(beforeZero);
    // Makes the two index reads below valid, and refuses a bare mark: FF FE alone gives nullopt,
    // while FF FE and one more byte give an empty string.
    if (bytes.size() <= 2)
        return std::nullopt;
    const auto first = static_cast<std::uint8_t>(bytes[0]);
    const auto second = static_cast<std::uint8_t>(bytes[1]);
    if (first == 0xFF && second == 0xFE)
        return utf16LittleEndianAfterMark(bytes);
    // Passed on whole, since the callee skips the mark itself.
    if (first == 0xFE && second == 0xFF)
        return Utf16BigEndianToWide(bytes);
    return std::nullopt;
}
