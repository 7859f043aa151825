// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The main frame's status pane that shows the message size. UI thread only.
class StatusPane {
public:
    virtual ~StatusPane() = default;

    // Bytes; 0 shows that there is no message.
    virtual void showMessageSize(std::uint32_t bytes) = 0;

protected:
    StatusPane() = default;
    StatusPane(const StatusPane&) = default;
    StatusPane& operator=(const StatusPane&) = default;
};
