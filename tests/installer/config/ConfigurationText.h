// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "installer/config/Configuration.h"

#include <QString>

#include <memory>

namespace configtest {

// A configuration parsed from `text` as Configuration.icf would hold it (see utf16File).
std::unique_ptr<CConfiguration> parsedConfiguration(const QString& text);

} // namespace configtest
