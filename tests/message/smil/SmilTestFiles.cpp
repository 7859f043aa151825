// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/message/smil/SmilTestFiles.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

namespace testsupport {

// Reads and writes whole files for the tests and runs xmllint over a written SMIL file, reporting
// failures through gtest. ReadFileBytes has to return a value, so it uses EXPECT and carries on
// after a failed open. The void helpers use ASSERT, which leaves the helper but not the test that
// called it.
QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "cannot read " << path.toStdString();
    return file.readAll();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << "cannot write " << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void ExpectValidAgainstSmilDtd(const QString& path)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint is missing: scripts/setup installs libxml2-utils";
    const QString dtd = QStringLiteral("/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-smil20-20050107/SMIL20.dtd");
    QProcess process;
    // --dtdvalid checks against the DTD named here, whatever the file itself declares, and --nonet
    // keeps xmllint off the network.
    process.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--dtdvalid"), dtd, path});
    ASSERT_TRUE(process.waitForFinished(60000)) << "xmllint did not finish";
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    // 0: valid; 3: validity errors only, which must all be about the two older attributes.
    EXPECT_TRUE(process.exitCode() == 0 || process.exitCode() == 3) << errors.toStdString();
    for (const QString& line : errors.split(u'\n', Qt::SkipEmptyParts)) {
        // xmllint's closing summary, which names the document as a whole and no single error.
        if (line.startsWith(QStringLiteral("Document ")))
            continue;
        EXPECT_TRUE(line.contains(QStringLiteral("attribute clip-begin")) || line.contains(QStringLiteral("attribute clip-end")))
            << "not valid SMIL 2.0: " << line.toStdString();
    }
}

} // namespace testsupport
