// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/phone/PhoneItemId.h"

namespace {

// Two digits for each of the 8 bytes of a PhoneItemId. A larger value would make digit / 2 run
// past the end of the array.
constexpr int kIdDigits = 16;
constexpr int kFirstFolderType = 4;
constexpr int kLastFolderType = 6;

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return 0;
}

} // namespace

PhoneItemId phoneItemIdFromText(const QString& text)
{
    // Starts as all zeros because the loop only ORs bits in; bytes that a short text does not
    // reach stay 0.
    PhoneItemId id{};
    for (int digit = 0; digit < kIdDigits && digit < text.size(); ++digit) {
        // An even position fills the high half of a byte, an odd one the low half: "4A" gives 4 <<
        // 4 = 0x40, then 0x40 | 10 = 0x4A.
        const int shift = digit % 2 == 0 ? 4 : 0;
        id[static_cast<std::size_t>(digit / 2)] |= static_cast<std::uint8_t>(hexValue(text[digit]) << shift);
    }
    return id;
}

QString phoneItemIdText(const PhoneItemId& id)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(id.data()), static_cast<qsizetype>(id.size()))
                                   .toHex()
                                   .toUpper());
}

int phoneFolderTypeFromReference(const QString& reference)
{
    const qsizetype colon = reference.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return 0;
    // Read as the leading decimal digits, as a C conversion would: "FolderID:4x" is folder 4.
    int type = 0;
    // The test on type ends the loop at the first value above 6, so a long run of digits cannot
    // overflow the int. "FolderID:45" stops at 45 and gives 0; "FolderID:04" gives 4.
    for (qsizetype i = colon + 1; i < reference.size() && reference[i] >= u'0' && reference[i] <= u'9' && type <= kLastFolderType; ++i)
        type = type * 10 + (reference[i].unicode() - u'0');
    return type >= kFirstFolderType && type <= kLastFolderType ? type : 0;
}
