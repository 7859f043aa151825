// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace testsupport {

// Root of the small fixtures kept in the tree (tests/data).
QString dataPath(const QString& relative);

// Folder under the build tree where tests leave files for a reviewer (screenshots, dumps), or
// the one the environment variable ZINTRO_TEST_OUTPUT_DIR names. Created on first use.
QString outputPath(const QString& relative);

} // namespace testsupport
