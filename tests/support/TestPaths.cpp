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
    const QString path = QDir(QStringLiteral(ZINTRO_TEST_OUTPUT_DIR)).filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

} // namespace testsupport
