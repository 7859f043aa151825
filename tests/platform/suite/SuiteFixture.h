// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/resources/ResourceModule.h"

#include <QString>

#include <optional>

namespace suitetest {

// The shipped module compiled from its source, so the tests see the real skin and texts.
// `relative` is below resources/composer, e.g. "Resource/Standard.rsc".
const ResourceModule& shippedModule(const QString& relative);

// A module compiled from `script`.
ResourceModule moduleFrom(const QString& script);

} // namespace suitetest
