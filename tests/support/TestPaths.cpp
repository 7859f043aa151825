// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFileInfo>

namespace testsupport {

QString dataPath(const QString& relative)
{
    return QDir(QStringLiteral(ZINTRO_TEST_DATA_DIR)).filePath(relative);
}

QString outputPath(const QString& relative)
{
    // A second run of the same tests (over the real bundle) keeps its files apart.
    const QString root = qEnvironmentVariable("ZINTRO_TEST_OUTPUT_DIR", QStringLiteral(ZINTRO_TEST_OUTPUT_DIR));
    const QString path = QDir(root).filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

} // namespace testsupport
