// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/engines/MediaEngine.h"

#include <QObject>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace enginetest {

// Stands in for the owner window: records the notifications posted to it.
class NotificationRecorder : public QObject {
public:
    std::vector<int> messages;
    std::vector<std::uintptr_t> positions;

    bool event(QEvent* e) override
    {
        if (auto* n = dynamic_cast<engines::EngineNotification*>(e)) {
            messages.push_back(n->message());
            if (n->message() == engines::UM_PLAYER_POSITION)
                positions.push_back(n->wParam());
            return true;
        }
        return QObject::event(e);
    }
    bool has(int message) const { return std::find(messages.begin(), messages.end(), message) != messages.end(); }
};

} // namespace enginetest
