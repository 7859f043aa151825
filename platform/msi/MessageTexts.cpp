// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/msi/MessageTexts.h"

#include "platform/msi/MsiTypes.h"

namespace msi {

// Two independent lookups from a number to English text. resultText maps the result of a whole
// engine call to a fixed sentence, while messageEnglish picks a pattern for one error or warning
// and fills its numbered placeholders from the caller's fields. The number spaces are separate
// even where values coincide: 1638 is ProductVersion here but MessageNewerInstalled there, with
// different wording.
QString resultText(std::uint32_t result)
{
    switch (result) {
    case Success: return QStringLiteral("The operation completed successfully.");
    case InvalidParameter: return QStringLiteral("The parameter is incorrect.");
    case InstallUserExit: return QStringLiteral("User cancelled installation.");
    case InstallFailure: return QStringLiteral("Fatal error during installation.");
    case UnknownProduct:
        return QStringLiteral("This action is only valid for products that are currently installed.");
    case UnknownProperty: return QStringLiteral("Unknown property.");
    case InstallAlreadyRunning:
        return QStringLiteral("Another installation is already in progress. Complete that installation "
                              "before proceeding with this install.");
    case InstallPackageOpenFailed:
        return QStringLiteral("This installation package could not be opened. Verify that the package "
                              "exists and that you can access it.");
    case InstallPackageInvalid:
        return QStringLiteral("This installation package could not be opened. Verify that it is a valid "
                              "installation package.");
    case InstallSourceAbsent:
        return QStringLiteral("The installation source for this product is not available.");
    case InstallTransformFailure: return QStringLiteral("Error applying transforms.");
    case ProductVersion:
        return QStringLiteral("Another version of this product is already installed. Installation of "
                              "this version cannot continue.");
    case InvalidCommandLine: return QStringLiteral("Invalid command line argument.");
    case SuccessRebootInitiated: return QStringLiteral("The requested operation is successful. A restart was initiated.");
    case SuccessRebootRequired:
        return QStringLiteral("The requested operation is successful. Changes will not be effective "
                              "until the system is rebooted.");
    // MoreData and NoMoreItems, among others, have no text here, so a caller must be ready for an
    // empty string.
    default: return {};
    }
}

// Field positions follow the placeholders: [1] is the message number itself, so fields[0] fills
// [2] and fields[1] fills [3]. A placeholder without a matching field stays in the text as
// written, and a field without a placeholder has no effect.
QString messageEnglish(int number, const QStringList& fields)
{
    QString pattern;
    switch (number) {
    case MessageWriteFailed: pattern = QStringLiteral("Error writing to file: [2]. [3]"); break;
    case MessagePackageCorrupt: pattern = QStringLiteral("The package file is corrupt: [2]."); break;
    case MessageNewerInstalled:
        pattern = QStringLiteral("A newer version of [2] is already installed ([3])."); break;
    case MessageCommandFailed:
        pattern = QStringLiteral("A program run as part of the setup did not finish as expected: [2] ([3]).");
        break;
    case MessageFolderFailed: pattern = QStringLiteral("Could not create the folder [2]."); break;
    // An unlisted number still gives a usable text: 1500 becomes "Error 1500. Error 1500."
    default: pattern = QStringLiteral("Error [1]."); break;
    }
    // Only the default pattern contains [1]; for the others this replaces nothing.
    pattern.replace(QStringLiteral("[1]"), QString::number(number));
    // With MessageCommandFailed and the fields "tool" and "2", i = 0 puts "tool" in place of [2]
    // and i = 1 puts "2" in place of [3]. The result ends in "did not finish as expected: tool
    // (2)."
    for (qsizetype i = 0; i < fields.size(); ++i)
        pattern.replace(u'[' + QString::number(i + 2) + u']', fields[i]);
    return QStringLiteral("Error ") + QString::number(number) + QStringLiteral(". ") + pattern;
}

} // namespace msi
