// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What a suite installation records, so that a machine without the suite has one to find.
struct SuiteInstallation {
    QString manufacturer = QStringLiteral("Kavex");
    QString language = QStringLiteral("ENG");
    QString resource = QStringLiteral("Standard");
    QString helpPath; // folder of the help files; not written when empty
};

// Writes the installation record, the suite key's current language and resource and the common
// help path into the machine hive. False when a name is unsafe or a value cannot be written.
bool writeSuiteInstallation(const SuiteInstallation& installation);

// Removes what writeSuiteInstallation recorded for the installed manufacturer: the record, the
// suite's key and the help path, and the keys they leave empty. True when nothing of it is left.
bool removeSuiteInstallation();
