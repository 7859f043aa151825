// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace msi {

// The external user interface: called on the thread that runs the operation, with a message
// type (InstallMessage kind in the high byte, message-box type below) and its text. Returns a
// DialogResult: IdCancel to a progress message cancels the operation, which then rolls back and
// ends with InstallUserExit; 0 means "no action taken".
//
// Progress texts list the fields as "1: <type> 2: <n> 3: <n> 4: <n> ":
//   type 0 reset:        2 total ticks, 3 direction (0 forward, 1 backward), 4 1 for script generation
//   type 1 action info:  2 ticks per action, 3 1 when action reports count
//   type 2 report:       2 ticks done
//   type 3 add ticks:    2 ticks added to the total
using UiHandler = std::function<int(std::uint32_t messageType, const QString& text)>;

} // namespace msi
