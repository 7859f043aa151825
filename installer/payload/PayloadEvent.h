// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/payload/PayloadResult.h"

#include <QEvent>

// Event types the extraction worker posts to the receiver given to CPayloadReader::Open.
// They keep the numbers of the window messages they stand for (WM_USER + 310 / 311).
inline constexpr int kWmUser = 0x400;
inline constexpr QEvent::Type UM_EXTRACT_DONE = static_cast<QEvent::Type>(kWmUser + 310);
inline constexpr QEvent::Type UM_EXTRACT_FAILED = static_cast<QEvent::Type>(kWmUser + 311);

// Posted after a queued extraction: type UM_EXTRACT_DONE with result() Ok, or
// UM_EXTRACT_FAILED with the failing code. The event belongs to Qt's queue once posted.
class PayloadEvent : public QEvent {
public:
    explicit PayloadEvent(PayloadResult result)
        : QEvent(result == PayloadResult::Ok ? UM_EXTRACT_DONE : UM_EXTRACT_FAILED)
        , m_result(result)
    {
    }

    PayloadResult result() const { return m_result; }

private:
    PayloadResult m_result;
};
