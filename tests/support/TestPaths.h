// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace testsupport {

// Root of the small fixtures kept in the tree (tests/data).
QString dataPath(const QString& relative);

// Folder under the build tree where tests leave files for a reviewer (screenshots, dumps).
// Created on first use.
QString outputPath(const QString& relative);

} // namespace testsupport
