// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/internal/UiSession.h"

#include "platform/msi/MessageTexts.h"
#include "platform/msi/MsiTypes.h"

#include <QTime>

#include <algorithm>
#include <limits>

namespace msi::internal {

namespace {

// Tick counts travel as 32-bit numbers.
std::int64_t clampTicks(std::int64_t ticks)
{
    // 3,000,000,000 becomes 2,147,483,647 and a negative count becomes 0.
    return std::clamp<std::int64_t>(ticks, 0, std::numeric_limits<std::int32_t>::max());
}

} // namespace

// The handler and log are held by reference and must outlive the session.
UiSession::UiSession(const UiHandler& handler, std::uint32_t filter, InstallLog& log)
    : m_handler(handler)
    , m_filter(filter)
    , m_log(log)
{
}

// Logs before filtering, so the log also has messages the handler never sees. Without a handler,
// or when filtered out, the answer is IdNone.
int UiSession::send(std::uint32_t messageType, const QString& text)
{
    m_log.message(messageType, text);
    // The type may carry message box bits as well, so only its kind is looked up in the filter.
    if (!m_handler || !(m_filter & messageBit(messageType & kMessageKindMask)))
        return IdNone;
    const int answer = m_handler(messageType, text);
    // The mark stays set: later answers don't clear it.
    if (answer == IdCancel && !m_rollingBack)
        m_cancelled = true;
    return answer;
}

void UiSession::initialize()
{
    send(MessageInitialize, {});
}

void UiSession::terminate()
{
    send(MessageTerminate, {});
}

void UiSession::actionStart(const QString& action, const QString& description)
{
    send(MessageActionStart, QStringLiteral("Action ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))
                                 + QStringLiteral(": ") + action + QStringLiteral(". ") + description);
}

// Builds numbered fields, leaving out those beyond fieldCount. A report of 500 ticks becomes "1: 2
// 2: 500 3: 0 ", trailing space included. Only the second field is clamped.
void UiSession::progress(int type, std::int64_t a, std::int64_t b, std::int64_t c, int fieldCount)
{
    QString text = QStringLiteral("1: ") + QString::number(type) + QStringLiteral(" 2: ") + QString::number(clampTicks(a))
        + u' ';
    if (fieldCount >= 3)
        text += QStringLiteral("3: ") + QString::number(b) + u' ';
    if (fieldCount >= 4)
        text += QStringLiteral("4: ") + QString::number(c) + u' ';
    send(MessageProgress, text);
}

// Resetting to 1000 ticks backward, without script generation, sends "1: 0 2: 1000 3: 1 4: 0 ".
void UiSession::progressReset(std::int64_t ticks, bool backward, bool scriptGeneration)
{
    progress(0, ticks, backward ? 1 : 0, scriptGeneration ? 1 : 0, 4);
}

void UiSession::progressActionInfo(std::int64_t ticksPerAction, bool enabled)
{
    progress(1, ticksPerAction, enabled ? 1 : 0, 0, 3);
}

void UiSession::progressReport(std::int64_t ticks)
{
    progress(2, ticks, 0, 0, 3);
}

int UiSession::error(int number, const QStringList& fields, std::uint32_t boxType)
{
    // The engine's own errors go out formatted, as the Windows Installer sends its own: a UI
    // has no texts for their numbers and shows them whole.
    const QString text = messageEnglish(number, fields);
    m_log.message(MessageError, text);
    // Masking keeps boxType from altering the message kind, so the filter test below can use
    // MessageError itself.
    const std::uint32_t type = MessageError | (boxType & kMessageBoxMask);
    if (!m_handler || !(m_filter & messageBit(MessageError)))
        return IdNone;
    const int answer = m_handler(type, text);
    // Same rule as in send(), which is bypassed here: the log gets the plain error type, the
    // handler the one with box bits.
    if (answer == IdCancel && !m_rollingBack)
        m_cancelled = true;
    return answer;
}

} // namespace msi::internal
