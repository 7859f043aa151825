// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/msi/InstallLog.h"
#include "platform/msi/UiHandler.h"

#include <QStringList>

#include <cstdint>

namespace msi::internal {

// One operation's side of the UI protocol: passes messages through the handler's filter, logs
// them, and remembers a cancel answered to any of them.
class UiSession {
public:
    UiSession(const UiHandler& handler, std::uint32_t filter, InstallLog& log);

    int send(std::uint32_t messageType, const QString& text);

    void initialize();
    void terminate();
    void actionStart(const QString& action, const QString& description);
    void progressReset(std::int64_t ticks, bool backward, bool scriptGeneration);
    void progressActionInfo(std::int64_t ticksPerAction, bool enabled);
    void progressReport(std::int64_t ticks);
    // Sends an error record and returns the answer; a cancel answer also marks the session.
    int error(int number, const QStringList& fields, std::uint32_t boxType);

    bool isCancelled() const { return m_cancelled; }
    // While rolling back, answers no longer cancel anything.
    void setRollingBack() { m_rollingBack = true; }
    InstallLog& log() { return m_log; }

private:
    void progress(int type, std::int64_t a, std::int64_t b, std::int64_t c, int fieldCount);

    const UiHandler& m_handler;
    std::uint32_t m_filter;
    InstallLog& m_log;
    bool m_cancelled = false;
    bool m_rollingBack = false;
};

} // namespace msi::internal
