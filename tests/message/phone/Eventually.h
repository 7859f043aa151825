// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace phonetest {

// Polls `condition` until it holds (true) or five seconds have passed (false): what another
// thread or process does reaches the test only after a while.
bool eventually(const std::function<bool()>& condition);

} // namespace phonetest
