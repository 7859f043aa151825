// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/internal/SmilValues.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace smil::internal {

namespace {

// Converts times, lengths, colours and integers between their text forms and the model's values.
// ReadDecimal is the base of the time and integer parsers: it eats a number from the front of a
// view and leaves the rest, which the caller then reads as a unit or rejects. Scale turns such a
// number into milliseconds, while percentages go through std::from_chars instead. Parsing reports
// no errors: bad input ends as 0 or kColorNotSet, and numbers out of range are clamped. The
// functions share only constants, so they can be called in any order.
constexpr std::uint32_t kMsPerSecond = 1000;
constexpr std::uint32_t kMsPerMinute = 60 * kMsPerSecond;
constexpr std::uint32_t kMsPerHour = 60 * kMsPerMinute;
// Digits behind the point that still matter: 1e-9 h is far below one millisecond.
constexpr int kMaxFractionDigits = 9;

// ASCII digits only: QChar::isDigit also accepts digits of other scripts, for which subtracting
// '0' in ReadDecimal would give wrong values.
bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QStringView SkipSpaces(QStringView text)
{
    while (!text.isEmpty() && text.front().isSpace())
        text = text.mid(1);
    return text;
}

// A decimal number read digit by digit, so that "1.67" scales to exactly 167 / 100 of its unit.
struct Decimal {
    bool negative = false;
    bool hasDigits = false;
    std::uint64_t whole = 0;
    std::uint64_t fraction = 0;
    int fractionDigits = 0;

    // The number times `unit`, truncated toward zero, pinned to 0 and the uint32 range.
    std::uint32_t Scale(std::uint64_t unit) const
    {
        if (negative)
            return 0;
        constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
        // Returning here also bounds `whole` for the multiplication below; every unit is at least
        // 1 ms, so the result would be clamped anyway.
        if (whole > kMax)
            return static_cast<std::uint32_t>(kMax);
        std::uint64_t divisor = 1;
        for (int i = 0; i < fractionDigits; ++i)
            divisor *= 10;
        // Both products stay below 2^63: whole <= 2^32, fraction < 10^9, unit <= 3.6e6.
        const std::uint64_t total = whole * unit + fraction * unit / divisor;
        return static_cast<std::uint32_t>(std::min(total, kMax));
    }
};

// Advances `text` past what it read, so the caller sees what follows the number. Without digits
// the number is 0 and `hasDigits` is false, though spaces, a sign or a point may already be
// consumed.
Decimal ReadDecimal(QStringView& text)
{
    Decimal number;
    text = SkipSpaces(text);
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        number.negative = text.front() == u'-';
        text = text.mid(1);
    }
    constexpr std::uint64_t kWholeCap = std::uint64_t{1} << 40; // beyond any time; avoids overflow
    while (!text.isEmpty() && IsDigit(text.front())) {
        number.hasDigits = true;
        // Clamping at each step keeps the next multiplication by ten within 64 bits, however many
        // digits follow. The cap lies above the uint32 and int32 limits, so Scale and ParseInteger
        // still see the number as too large.
        number.whole = std::min(number.whole * 10 + static_cast<std::uint64_t>(text.front().unicode() - u'0'), kWholeCap);
        text = text.mid(1);
    }
    if (!text.isEmpty() && text.front() == u'.') {
        text = text.mid(1);
        while (!text.isEmpty() && IsDigit(text.front())) {
            number.hasDigits = true;
            // Further digits are consumed but dropped, so that they are not taken for the unit.
            if (number.fractionDigits < kMaxFractionDigits) {
                number.fraction = number.fraction * 10 + static_cast<std::uint64_t>(text.front().unicode() - u'0');
                ++number.fractionDigits;
            }
            text = text.mid(1);
        }
    }
    return number;
}

// "hh:mm:ss.f" or "mm:ss.f"; the last field is seconds with an optional fraction.
std::uint32_t ParseClock(QStringView text)
{
    // More than three fields would also run past the end of kUnits.
    const QList<QStringView> fields = text.split(u':');
    if (fields.size() > 3)
        return 0;
    std::uint64_t total = 0;
    static constexpr std::array<std::uint64_t, 3> kUnits{kMsPerSecond, kMsPerMinute, kMsPerHour};
    // Goes from the last field to the first, so that index 0 is seconds with or without hours:
    // "01:30.5" gives 30500 + 60000 = 90500. Fields are not held below 60, so "90:00" is ninety
    // minutes.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QStringView field = fields[fields.size() - 1 - i].trimmed();
        const Decimal number = ReadDecimal(field);
        // One bad field makes the whole value 0: one without digits, with a minus sign, with text
        // left over ("5s"), or with a fraction anywhere but in the seconds.
        if (!number.hasDigits || number.negative || !field.isEmpty() || (i > 0 && number.fractionDigits > 0))
            return 0;
        total += number.Scale(kUnits[static_cast<std::size_t>(i)]);
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(total, std::numeric_limits<std::uint32_t>::max()));
}

// Whole "hundredths of `unit`" in `ms`, when `ms` is such a number exactly.
bool IsWholeHundredths(std::uint32_t ms, std::uint32_t unit)
{
    return ms % (unit / 100) == 0;
}

void AppendDecimal(std::string& text, std::uint32_t value)
{
    // Ten characters hold the largest uint32, 4294967295; to_chars adds no terminator, so its end
    // pointer gives the length.
    std::array<char, 10> digits{};
    char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    text.append(digits.data(), end);
}

// Expects `ms` to have passed IsWholeHundredths, since the division drops any remainder. 90000 ms
// in minutes is 90000 / 600 = 150 hundredths, written "1.50min".
std::string FormatHundredths(std::uint32_t ms, std::uint32_t unit, std::string_view suffix)
{
    const std::uint32_t hundredths = ms / (unit / 100);
    std::string text;
    AppendDecimal(text, hundredths / 100);
    text += '.';
    text += static_cast<char>('0' + hundredths % 100 / 10);
    text += static_cast<char>('0' + hundredths % 10);
    text += suffix;
    return text;
}

std::string FormatWithUnit(std::uint32_t value, std::string_view suffix)
{
    std::string text;
    AppendDecimal(text, value);
    text += suffix;
    return text;
}

struct NamedColor {
    QStringView name;
    ColorRef color; // 0x00BBGGRR
};

// The sixteen colour keywords of HTML 4 and CSS2.
constexpr std::array<NamedColor, 16> kNamedColors{{
    {u"white", 0xFFFFFF},
    {u"yellow", 0x00FFFF},
    {u"lime", 0x00FF00},
    {u"aqua", 0xFFFF00},
    {u"silver", 0xC0C0C0},
    {u"fuchsia", 0xFF00FF},
    {u"olive", 0x008080},
    {u"teal", 0x808000},
    {u"gray", 0x808080},
    {u"red", 0x0000FF},
    {u"green", 0x008000},
    {u"blue", 0xFF0000},
    {u"black", 0x000000},
    {u"maroon", 0x000080},
    {u"purple", 0x800080},
    {u"navy", 0x800000},
}};

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return 0; // other characters count as 0, as older files expect
}

ColorRef FromRgb(int red, int green, int blue)
{
    // Red takes the lowest byte, the order kNamedColors uses: (255, 0, 0) gives 0x0000FF.
    return static_cast<ColorRef>(red) | static_cast<ColorRef>(green) << 8 | static_cast<ColorRef>(blue) << 16;
}

} // namespace

std::string FormatTime(std::uint32_t ms)
{
    // The largest unit that is exact wins, so nothing is rounded: 5400000 becomes "1.50h", 3600600
    // becomes "60.01min", 61000 becomes "61s" and 1500 stays "1500ms".
    if (ms >= kMsPerHour && IsWholeHundredths(ms, kMsPerHour))
        return FormatHundredths(ms, kMsPerHour, "h");
    if (ms >= kMsPerMinute && IsWholeHundredths(ms, kMsPerMinute))
        return FormatHundredths(ms, kMsPerMinute, "min");
    if (ms % kMsPerSecond != 0)
        return FormatWithUnit(ms, "ms");
    return FormatWithUnit(ms / kMsPerSecond, "s");
}

TimeValue ParseTime(QStringView text)
{
    text = text.trimmed();
    if (text == u"indefinite")
        return {TimeUnit::Indefinite, 0};
    // Must come before ReadDecimal, which would stop at the colon and read "01:30" as one second.
    if (text.contains(u':'))
        return Milliseconds(ParseClock(text));
    const Decimal number = ReadDecimal(text);
    // Allows white space between number and unit, as in "10 ms".
    text = SkipSpaces(text);
    std::uint32_t unit = kMsPerSecond;
    if (text.startsWith(u"ms"))
        unit = 1;
    else if (text.startsWith(u"min"))
        unit = kMsPerMinute;
    else if (text.startsWith(u'h'))
        unit = kMsPerHour;
    return Milliseconds(number.Scale(unit));
}

QString FormatLength(const RegionLength& length)
{
    if (length.absolute)
        return QString::number(length.pixels);
    // One decimal is kept, so a fraction of 0.3333 is written "33.3%" and reads back as 0.333.
    return QString::number(length.fraction * 100.0, 'f', 1) + u'%';
}

RegionLength ParseLength(QStringView text)
{
    const qsizetype percent = text.indexOf(u'%');
    if (percent < 0)
        return {true, ParseInteger(text), 0.0};

    const QByteArray number = text.left(percent).trimmed().toLatin1();
    const char* begin = number.constData();
    // std::from_chars accepts a minus sign but no plus sign. Reading `*begin` is valid for an
    // empty number too, as QByteArray data ends in a null byte.
    if (*begin == '+')
        ++begin;
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(begin, number.constData() + number.size(), value);
    // std::from_chars also reads "inf" and "nan", which must not reach the layout as a fraction.
    if (result.ec != std::errc() || !std::isfinite(value))
        value = 0.0;
    return {false, 0, value / 100.0};
}

QString FormatColor(ColorRef color)
{
    // The null string makes the writer leave the attribute out.
    if (color == kColorNotSet)
        return QString();
    const auto found = std::find_if(kNamedColors.begin(), kNamedColors.end(),
                                    [color](const NamedColor& named) { return named.color == color; });
    if (found != kNamedColors.end())
        return found->name.toString();
    const auto hex = [](unsigned channel) { return QString::number(channel & 0xFF, 16).rightJustified(2, u'0'); };
    // Red comes first in the text but sits in the lowest byte, so 0x0080FF becomes "#ff8000".
    // Padding keeps two digits for each channel.
    return u'#' + hex(color) + hex(color >> 8) + hex(color >> 16);
}

ColorRef ParseColor(QStringView text)
{
    text = text.trimmed();
    if (!text.startsWith(u'#')) {
        const auto found = std::find_if(kNamedColors.begin(), kNamedColors.end(),
                                        [text](const NamedColor& named) { return named.name == text; });
        return found == kNamedColors.end() ? kColorNotSet : found->color;
    }
    if (text.size() == 4) { // "#rgb" stands for "#rrggbb"
        // Times 17 doubles the digit: 0xA * 17 = 0xAA, so "#f80" equals "#ff8800".
        const auto channel = [text](int i) { return HexDigit(text[i]) * 17; };
        return FromRgb(channel(1), channel(2), channel(3));
    }
    if (text.size() < 6)
        return 0;
    // Only the last six characters count. In "#12345" the '#' is among them and counts as 0,
    // giving the channels 01, 23 and 45.
    const QStringView digits = text.right(6);
    const auto channel = [digits](int i) { return HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1]); };
    return FromRgb(channel(0), channel(2), channel(4));
}

std::int32_t ParseInteger(QStringView text)
{
    const Decimal number = ReadDecimal(text);
    // One more than the largest int32, so that -2147483648 can be reached; the positive branch
    // clamps to 2147483647. A fraction is ignored: "12.7" gives 12.
    constexpr std::uint64_t kMaxMagnitude = std::uint64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    const std::uint64_t magnitude = std::min(number.whole, kMaxMagnitude);
    if (number.negative)
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    return static_cast<std::int32_t>(std::min<std::uint64_t>(magnitude, std::numeric_limits<std::int32_t>::max()));
}

} // namespace smil::internal
