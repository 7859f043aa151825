// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/smil/IdSequence.h"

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
    const QString head = prefix.isNull() ? kDefaultPrefix : prefix.left(kPrefixLength);
    return head + QString::number(static_cast<std::int32_t>(m_counter));
}

IdSequence& ProcessIdSequence()
{
    static IdSequence sequence;
    return sequence;
}
