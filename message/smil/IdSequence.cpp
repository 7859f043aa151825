// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/IdSequence.h"

#include <array>
#include <charconv>

namespace {

// First value of the C runtime's rand() after srand(seed): 0 to 32767.
std::uint32_t FirstRandomValue(std::uint32_t seed)
{
    const std::uint32_t state = seed * 214013u + 2531011u;
    return (state >> 16) & 0x7FFFu;
}

const QString kDefaultPrefix = QStringLiteral("ELID");
constexpr int kPrefixLength = 4;

} // namespace

QString IdSequence::Next(const QString& prefix)
{
    m_counter += FirstRandomValue(m_counter);
    const QStringView head = prefix.isNull() ? QStringView(kDefaultPrefix) : QStringView(prefix).left(kPrefixLength);
    // Made in one allocation: a long presentation read from a file without ids asks for
    // hundreds of thousands.
    std::array<char, 12> digits{};
    const auto end = std::to_chars(digits.begin(), digits.end(), static_cast<std::int32_t>(m_counter)).ptr;
    const QLatin1StringView number(digits.data(), end - digits.data());
    QString id;
    id.reserve(head.size() + number.size());
    id.append(head).append(number);
    return id;
}

IdSequence& ProcessIdSequence()
{
    static IdSequence sequence;
    return sequence;
}
